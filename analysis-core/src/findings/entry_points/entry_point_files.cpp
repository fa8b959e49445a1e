/*
 * Collects the paths that manifests, pages and the scan's own records name, then answers whether a
 * file is one of them. The constructor feeds each named path through one insertion step, which
 * settles it into the snapshot's relative form and keeps the first source recorded for it. A query
 * tries that table first, under the exact path and then the shorter forms a manifest may use, and
 * falls back to fixed file names and Cargo folders. The table is not changed after construction.
 */
#include "findings/entry_points/entry_point_files.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "common/paths/paths.h"
#include "findings/slices/slice_paths.h"
#include "lang/registry.h"

namespace corv::analyzer::findings {

namespace {

// File names a build tool or interpreter looks for wherever they stand.
constexpr std::array<std::string_view, 8> kEntryFileNames = {"lib.rs",      "main.rs",     "build.rs",  "main.go",
                                                            "__init__.py", "__main__.py", "manage.py", "setup.py"};

// Folders whose Rust files Cargo builds as targets of their own, beside
// `src/bin`.
constexpr std::array<std::string_view, 3> kCargoTargetFolders = {"tests", "benches", "examples"};

// Relative, without "." steps, ".." settled against the steps before it;
// nothing for a path that climbs above its start.
std::optional<std::string> settled(std::string_view path) {
    // Components that are neither names nor ".." are dropped, a leading root among them, so
    // "/app.js" settles to "app.js" and "a/./b/../c.js" to "a/c.js".
    std::vector<std::string_view> parts;
    for (const paths::Component& component : paths::components(path)) {
        if (component.kind == paths::ComponentKind::normal) {
            parts.push_back(component.text);
        } else if (component.kind == paths::ComponentKind::parent_dir) {
            // Nothing left to step back over: "a/../../b.js" would leave the top, so it names no
            // file of the project.
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        }
    }
    std::string joined;
    for (std::string_view part : parts) joined += (joined.empty() ? "" : "/") + std::string(part);
    return joined;
}

// A `src/bin/NAME.rs`, `tests/NAME.rs`, `benches/NAME.rs` or
// `examples/NAME.rs` file, which Cargo builds as a target of its own.
bool is_cargo_target_file(std::string_view path) {
    if (!path.ends_with(".rs")) return false;
    const std::optional<std::string_view> folder = paths::parent(path);
    if (!folder) return false;
    // Just the folder directly above the file counts: "crates/a/tests/io.rs" qualifies,
    // "tests/common/mod.rs" does not, since its folder is "common".
    const std::string_view folder_name = paths::file_name(*folder).value_or(*folder);
    if (std::find(kCargoTargetFolders.begin(), kCargoTargetFolders.end(), folder_name) != kCargoTargetFolders.end()) {
        return true;
    }
    // A "bin" folder alone proves nothing; it must stand directly in "src", at whatever depth that
    // lies.
    if (folder_name != "bin") return false;
    const std::optional<std::string_view> above = paths::parent(*folder);
    return above && paths::file_name(*above) == "src";
}

// The file part of a script address; nothing for one that is no file of
// the project (another host, inline data).
std::optional<std::string_view> script_file(std::string_view src) {
    if (src.find("://") != std::string_view::npos || src.starts_with("//") || src.starts_with("data:")) {
        return std::nullopt;
    }
    // A missing mark gives npos, the largest value, so the minimum picks whichever mark comes
    // first and keeps the whole text when there is neither: "app.js?v=2#top" becomes "app.js". An
    // address that is just "#top" ends up empty and is refused below.
    src = src.substr(0, std::min(src.find('?'), src.find('#')));
    if (src.empty()) return std::nullopt;
    return src;
}

// The module a Python object reference names ("pkg.cli:main [extra]" ->
// "pkg/cli"); nothing for one that names no module.
std::optional<std::string> python_module_path(std::string_view reference) {
    reference = reference.substr(0, reference.find_first_of(":["));
    while (!reference.empty() && (reference.back() == ' ' || reference.back() == '\t')) reference.remove_suffix(1);
    while (!reference.empty() && (reference.front() == ' ' || reference.front() == '\t')) reference.remove_prefix(1);
    // The ends are trimmed by now, so a space found here lies inside the name. Leading or trailing
    // dots would turn into stray slashes in the path.
    if (reference.empty() || reference.front() == '.' || reference.back() == '.' ||
        reference.find_first_of("/\\ ") != std::string_view::npos) {
        return std::nullopt;
    }
    std::string path(reference);
    std::replace(path.begin(), path.end(), '.', '/');
    return path;
}

constexpr std::string_view kPyProject = "pyproject.toml";

}  // namespace

bool is_page(const snapshot::FileAnalysis& file) {
    // A record whose language has no row is no page.
    const LanguageRow* row = record_row(file);
    return row != nullptr && row->name == "html";
}

void EntryPointFiles::add(std::string_view base, std::string_view named, std::string source) {
    // An export pattern ("./features/*.js") names no one file.
    if (named.empty() || named.find('*') != std::string_view::npos) return;
    // A path that settles to nothing, such as "." at the top, would be an empty key and is left
    // out.
    if (std::optional<std::string> path = settled(paths::join(base, named)); path && !path->empty()) {
        // The first source wins: a later one naming the same path is ignored, so the order in
        // which the constructor adds things decides what a query reports.
        named_.try_emplace(std::move(*path), std::move(source));
    }
}

void EntryPointFiles::add_declared(const snapshot::DeclaredEntryPoint& entry) {
    const std::string_view manifest = paths::strip_leading_dot_slash(entry.manifest);
    const std::string_view base = paths::parent(manifest).value_or("");
    // With manifest "packages/p/package.json" and field "main", the source reads
    // "packages/p/package.json main"; without a field it is the manifest path alone.
    const std::string source = entry.field.empty() ? std::string(manifest) : std::string(manifest) + " " + entry.field;
    if (paths::file_name(manifest) != kPyProject) {
        // An entry without a field stands for the folder's index file, and its target is not read.
        add(base, entry.field.empty() ? std::string_view("index") : std::string_view(entry.target), source);
        return;
    }
    // A module beside the manifest or in its `src/` layout, as a file or a package.
    const std::optional<std::string> module = python_module_path(entry.target);
    if (!module) return;
    // For "pkg/cli" this records pkg/cli.py, pkg/cli/__init__.py and the same two under src/,
    // without checking which of them exists.
    for (const std::string_view layout : {"", "src"}) {
        for (const std::string_view file : {".py", "/__init__.py"}) {
            add(base, paths::join(layout, *module + std::string(file)), source);
        }
    }
}

EntryPointFiles::EntryPointFiles(const snapshot::Snapshot& snapshot) {
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    // Recorded entry points go in first and with an empty source, so they keep that empty source
    // even when a manifest names the same path below.
    for (const snapshot::EntrypointSummary& entry : snapshot.metadata.entrypoints) add("", entry.path, "");
    for (const snapshot::ManifestSummary& manifest : snapshot.metadata.manifest_summary) {
        // Manifest roots are made relative to the scanned roots, because the table's keys have to
        // compare equal to stored file paths.
        const std::string root = relativize_to_roots(roots, manifest.root);
        if (paths::is_absolute(root)) continue;  // a manifest outside the scanned roots
        if (const auto& package = manifest.package_json) {
            const std::string named_by = paths::join(root, "package.json");
            const auto add_field = [&](std::string_view named, std::string_view field) {
                add(root, named, named_by + " " + std::string(field));
            };
            if (package->main) add_field(*package->main, "main");
            if (package->module) add_field(*package->module, "module");
            if (package->types) add_field(*package->types, "types");
            // Without "main", Node loads the package's index file.
            if (!package->main) add(root, "index", named_by);
            for (const snapshot::ManifestEntry& bin : package->bin) add_field(bin.path, "bin");
            for (const snapshot::ManifestEntry& exported : package->exports) add_field(exported.path, "exports");
        }
        if (const auto& cargo = manifest.cargo_toml) {
            const std::string named_by = paths::join(root, "Cargo.toml");
            if (cargo->lib_path) add(root, *cargo->lib_path, named_by + " lib");
            for (const snapshot::CargoBinSummary& bin : cargo->bins) {
                if (bin.path) add(root, *bin.path, named_by + " bin");
            }
        }
    }
    // Added after the manifest summaries, so a path both of them name keeps the source from the
    // summary.
    for (const snapshot::DeclaredEntryPoint& entry : snapshot.metadata.declared_entry_points) add_declared(entry);
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!file.entry_points.empty()) add("", file.path, "");
        for (const snapshot::CargoTarget& target : file.cargo_targets) {
            // Target paths are in the platform's form and must be converted before they are
            // compared with the roots; one that stays absolute lies outside them and is skipped.
            // The record holding the target is given as its source.
            const std::string path = relativize_to_roots(roots, paths::from_native(target.path));
            if (!paths::is_absolute(path)) add("", path, std::string(paths::strip_leading_dot_slash(file.path)));
        }
        if (!is_page(file)) continue;
        const std::string page(paths::strip_leading_dot_slash(file.path));
        const std::string page_folder(paths::parent(page).value_or(""));
        for (const snapshot::ImportEntry& script : file.imports) {
            // A resolved path is already relative to the top, so it takes no base. Otherwise the
            // address as written is used, relative to the page's folder: "app.js" in
            // "web/index.html" becomes "web/app.js".
            if (script.resolved_path) {
                add("", *script.resolved_path, page);
            } else if (std::optional<std::string_view> src = script_file(script.source)) {
                // "/app.js" is served from the top of the project.
                add(src->starts_with('/') ? std::string_view() : std::string_view(page_folder), *src, page);
            }
        }
    }
}

// Expects a path without a leading "./", as the keys have none. For "src/index.js" the tries are
// "src/index.js", "src/index", then "src"; for "src/main.js" they stop after "src/main".
const std::string* EntryPointFiles::source_of(std::string_view path) const {
    if (const auto found = named_.find(std::string(path)); found != named_.end()) return &found->second;
    // Named without its extension, or by its folder for an index file.
    const std::optional<std::string_view> stem = paths::file_stem(path);
    if (!stem) return nullptr;
    const std::string_view folder = paths::parent(path).value_or("");
    if (const auto found = named_.find(paths::join(folder, *stem)); found != named_.end()) return &found->second;
    // At the top there is no folder name to try; a top-level index file can still be found above
    // under the key "index".
    if (*stem != "index" || folder.empty()) return nullptr;
    const auto found = named_.find(std::string(folder));
    return found == named_.end() ? nullptr : &found->second;
}

std::optional<std::string> EntryPointFiles::named_by(std::string_view path) const {
    path = paths::strip_leading_dot_slash(path);
    // Asked before the fixed names, so a "main.rs" that a Cargo manifest names reports that
    // manifest and not an empty source.
    if (const std::string* source = source_of(path)) return *source;
    const std::string_view name = paths::file_name(path).value_or(path);
    if (std::find(kEntryFileNames.begin(), kEntryFileNames.end(), name) != kEntryFileNames.end() ||
        is_cargo_target_file(path)) {
        // An empty string still means yes; callers must test whether there is a value, not whether
        // the text is empty.
        return std::string();
    }
    return std::nullopt;
}

bool EntryPointFiles::contains(std::string_view path) const { return named_by(path).has_value(); }

}  // namespace corv::analyzer::findings
