/*
 * Finds a reason why a file may have dependents that the import graph does not show. The
 * constructor gathers the imports that stayed unresolved, apart from standard library ones, under
 * the names they could mean and under the folder they point into. For one file, reason tries entry
 * point, language, ambient declaration and route file in that order, then asks those two indexes;
 * the first hit is the answer. No result means that none of these checks applied. The last
 * function turns a reason into an output line.
 */
#include "findings/dependents/unknown_dependents.h"

#include <algorithm>
#include <array>
#include <fmt/format.h>
#include <vector>

#include "common/paths/paths.h"
#include "lang/registry.h"

namespace corv::analyzer::findings {

namespace {

// Languages whose imports name packages or modules, not files.
constexpr std::array<std::string_view, 2> kModuleImportLanguages = {"go", "swift"};

constexpr std::array<std::string_view, 3> kDeclarationSuffixes = {".d.ts", ".d.mts", ".d.cts"};

// Files a file-system-routed framework loads by their name under a route
// folder.
constexpr std::array<std::string_view, 7> kRouteFilePrefixes = {"+page.", "+layout.", "+server.", "+error.",
                                                                "page.",  "layout.",  "route."};
// Compared with whole path segments: "src/app/page.tsx" lies under "app", "src/my-app/page.tsx"
// does not.
constexpr std::array<std::string_view, 2> kRouteFolders = {"routes", "app"};

bool is_one_of(std::string_view text, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

// Both sides of a path comparison go through this, so "./src/a.ts" and "src/a.ts" count as one
// file.
std::string stored_form(std::string_view path) { return std::string(paths::strip_leading_dot_slash(path)); }

std::string_view folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    // A file at the root gives an empty folder, the same key folder_pointed_at yields for an
    // import of a root file.
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

std::string_view last_segment(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The name without its last extension; a leading dot is no extension.
std::string_view without_extension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // Just one extension goes: "view.service.ts" becomes "view.service".
    return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// The specifier without a bundler's query ("?worker") or hash suffix.
std::string_view without_query(std::string_view source) {
    source = source.substr(0, source.find('?'));
    // The search starts at the second character, so a leading "#" stays part of the specifier:
    // "#lib/db" is kept whole, while "a.svg#icon" becomes "a.svg".
    if (const std::size_t hash = source.find('#', 1); hash != std::string_view::npos) source = source.substr(0, hash);
    while (source.ends_with('/')) source.remove_suffix(1);
    return source;
}

// The names an unresolved specifier could mean a file by: its last segment
// with and without an extension ("helpers/helper" -> "helper";
// "./view.service" -> "view.service" and "view"). Python and Rust name
// modules with "." and "::".
std::vector<std::string_view> names_meant(std::string_view source, std::string_view language) {
    // The names returned are views into the specifier, so they must be copied to outlive it.
    source = without_query(source);
    std::string_view segment = last_segment(source);
    if (language == "rust") {
        if (const std::size_t colons = segment.rfind("::"); colons != std::string_view::npos) {
            // "crate::db::pool" becomes "pool" and then goes on through the general steps below.
            segment = segment.substr(colons + 2);
        }
    } else if (language == "python" && source.find('/') == std::string_view::npos) {
        // "pkg.db" or ".db": the module after the last dot.
        const std::size_t dot = segment.rfind('.');
        segment = dot == std::string_view::npos ? segment : segment.substr(dot + 1);
        // Returns here so that the dot is not taken for an extension as well. A specifier of dots
        // alone, such as ".", leaves no name.
        return segment.empty() ? std::vector<std::string_view>{} : std::vector<std::string_view>{segment};
    }
    if (segment.empty() || segment == "." || segment == "..") return {};
    const std::string_view bare = without_extension(segment);
    return bare == segment ? std::vector<std::string_view>{segment} : std::vector<std::string_view>{segment, bare};
}

// The folder a relative specifier points into, from its importer's folder,
// ".." settled by text; nothing for a specifier that is not relative or
// climbs above the root.
std::optional<std::string> folder_pointed_at(std::string_view importer, std::string_view source) {
    source = without_query(source);
    // Tested after trailing slashes are gone, so "./" has become "." and gives no folder.
    if (!source.starts_with("./") && !source.starts_with("../")) return std::nullopt;
    std::vector<std::string_view> parts;
    const auto push_path = [&parts](std::string_view path) -> bool {
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            // Without a slash the length is npos, which takes the whole rest as the last part.
            const std::string_view part = path.substr(0, slash);
            path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
            if (part.empty() || part == ".") continue;
            if (part != "..") {
                parts.push_back(part);
            } else if (parts.empty()) {
                // There is no folder left to leave, so the specifier points above the root.
                return false;
            } else {
                parts.pop_back();
            }
        }
        return true;
    };
    // The importer's folder goes in first, so that ".." in the specifier climbs from there. From
    // "src/app/main.ts", "../lib/db" leaves src, lib, db, and the folder is "src/lib".
    if (!push_path(folder_of(paths::strip_leading_dot_slash(importer))) || !push_path(source) || parts.empty()) {
        return std::nullopt;
    }
    parts.pop_back();  // the file named
    std::string folder;
    for (const std::string_view part : parts) {
        if (!folder.empty()) folder += '/';
        folder += part;
    }
    return folder;
}

// The names a file is imported by: its stem (a declaration file's without
// ".d"), and an index file's folder name.
std::vector<std::string_view> names_of(std::string_view path) {
    const std::string_view name = last_segment(path);
    std::vector<std::string_view> names;
    std::string_view stem = without_extension(name);
    // "types.d.ts" has become "types.d" by now, and an import would say "types".
    if (stem.ends_with(".d")) stem.remove_suffix(2);
    names.push_back(stem);
    if (stem == "index") {
        // "src/button/index.ts" is also looked up as "button", because an import may name just the
        // folder. At the root there is no folder name to add.
        if (const std::string_view folder = last_segment(folder_of(path)); !folder.empty()) names.push_back(folder);
    }
    return names;
}

bool is_ambient_declaration(const snapshot::FileAnalysis& file, std::string_view name) {
    const bool declaration = std::any_of(kDeclarationSuffixes.begin(), kDeclarationSuffixes.end(),
                                         [name](std::string_view suffix) { return name.ends_with(suffix); });
    // With no imports, exports or re-exports, no import edge would show who relies on its
    // declarations. One with an export is judged like other files.
    return declaration && file.imports.empty() && file.exports.empty() && file.reexports.empty();
}

bool is_route_file(std::string_view path, std::string_view name) {
    const bool route_name = std::any_of(kRouteFilePrefixes.begin(), kRouteFilePrefixes.end(),
                                        [name](std::string_view prefix) { return name.starts_with(prefix); });
    if (!route_name) return false;
    // Climbs one folder at a time, so the route folder may lie at any depth above the file:
    // "src/app/blog/page.tsx" is checked at "blog" and then matches at "app".
    for (std::string_view folder = folder_of(path); !folder.empty(); folder = folder_of(folder)) {
        if (is_one_of(last_segment(folder), kRouteFolders)) return true;
    }
    return false;
}

}  // namespace

UnknownDependents::UnknownDependents(const snapshot::Snapshot& snapshot) : entry_points_(snapshot) {
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        for (const snapshot::ImportEntry& entry : file.imports) {
            // What remains are imports whose target is open; a resolved one already has its place
            // in the graph.
            if (entry.resolved_path || entry.resolution == snapshot::ImportResolution::Stdlib) continue;
            const OpenImport open{.importer = file.path, .line = entry.line.value_or(0), .source = entry.source};
            for (const std::string_view name : names_meant(entry.source, file.language)) {
                // The first import to mean a name is kept, in the order of the snapshot's files,
                // since one example is enough for the message. The folder index below keeps them
                // all because that message gives a count.
                open_by_name_.try_emplace(std::string(name), open);
            }
            if (const std::optional<std::string> folder = folder_pointed_at(file.path, entry.source)) {
                open_by_folder_[*folder].push_back(open);
            }
        }
    }
}

std::optional<UnknownReason> UnknownDependents::reason(const snapshot::FileAnalysis& file) const {
    const std::string path = stored_form(file.path);
    const std::string_view name = paths::file_name(path).value_or(path);
    // A result holding an empty text still means an entry point, just without anything to name as
    // its source.
    if (const std::optional<std::string> named_by = entry_points_.named_by(path)) {
        return UnknownReason{path + " is an entry point" + (named_by->empty() ? "" : " named by " + *named_by)};
    }
    const LanguageRow* row = record_row(file);
    // A file without a language is described by its extension, or by its whole name if it has
    // none.
    const std::string language = file.language.empty() ? std::string(paths::extension(name).value_or(name))
                                                       : file.language;
    // Without a language row, an analyser or a resolver, or where imports name packages, missing
    // importers prove nothing. This comes before the name checks, which would compare such imports
    // with file names.
    if (row == nullptr || row->analyse == nullptr || row->resolve == nullptr ||
        is_one_of(row->name, kModuleImportLanguages)) {
        return UnknownReason{language + " imports are not resolved to files"};
    }
    if (is_ambient_declaration(file, name)) return UnknownReason{path + " is an ambient declaration file"};
    if (is_route_file(path, name)) return UnknownReason{path + " is a route file the framework loads by path"};
    return unresolved_name_reason(file);
}

std::optional<UnknownReason> UnknownDependents::unresolved_name_reason(const snapshot::FileAnalysis& file) const {
    const std::string path = stored_form(file.path);
    // The match is by name alone, whatever the folder, hence "may name" in the message: an
    // unresolved "helpers/db" is reported for "src/db.ts" too. The stem is tried before an index
    // file's folder name.
    for (const std::string_view name : names_of(path)) {
        const auto found = open_by_name_.find(std::string(name));
        if (found == open_by_name_.end()) continue;
        const OpenImport& open = found->second;
        return UnknownReason{fmt::format("unresolved import '{}' in {}:{} may name this file", open.source,
                                         stored_form(open.importer), open.line)};
    }
    // A file's own imports never name it.
    if (const auto found = open_by_folder_.find(std::string(folder_of(path))); found != open_by_folder_.end()) {
        const OpenImport* first = nullptr;
        std::uint64_t count = 0;
        for (const OpenImport& open : found->second) {
            // Skipped before counting, so if all imports into the folder are the file's own, first
            // stays null and no reason is given.
            if (stored_form(open.importer) == path) continue;
            if (first == nullptr) first = &open;
            ++count;
        }
        if (first != nullptr) {
            return UnknownReason{fmt::format("{} imports name a file that no longer exists: '{}' in {}:{}", count,
                                             first->source, stored_form(first->importer), first->line),
                                 true};
        }
    }
    return std::nullopt;
}

std::string unknown_dependents_line(const UnknownReason& reason) {
    // A reason with names_missing_file set reports the broken imports themselves, so it goes
    // without the "Dependents unknown" lead.
    return (reason.names_missing_file ? "[i] " : "[i] Dependents unknown: ") + reason.text + "\n";
}

}  // namespace corv::analyzer::findings
