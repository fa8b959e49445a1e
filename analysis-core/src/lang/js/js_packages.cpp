/*
 * Resolves package specifiers such as "@scope/ui/button" to files of the project's own packages. A
 * specifier is split into name and subpath, the name is looked up among the importer's package,
 * the workspace and local dependencies, and the subpath goes through the manifest's `exports` or
 * straight to a file. JsPackages reads manifests on demand and keeps them, along with the nearest
 * package of each folder asked about. Its caches are filled from const methods, so they are
 * reached only with the mutex held.
 */
#include "lang/js/js_packages.h"

#include <algorithm>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "lang/js/resolve_js.h"
#include "lang/resolver_context.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// How deep a workspace pattern's "**" looks for packages.
constexpr std::size_t kMaxWorkspaceDepth = 6;

// Whether a folder name matches one segment of a workspace pattern ("*"
// matches any run of characters).
bool segment_matches(std::string_view pattern, std::string_view name) {
    // Greedy matching with one point of return: on a mismatch the last "*" takes one more
    // character and matching resumes after it. With "*-ui" and "a-b-ui", the first "-" matches but
    // "u" meets "b", so the star grows until it covers "a-b". Going back to the latest star is
    // enough, because earlier ones already have a match.
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars match nothing, so only other leftover pattern text makes the match fail.
    return p == pattern.size();
}

// Folders a workspace search never enters: installed packages and hidden ones.
bool skipped_folder(std::string_view name) { return name == "node_modules" || name.starts_with('.'); }

std::vector<fs::path> subfolders(const fs::path& directory) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (skipped_folder(name)) continue;
        std::error_code kind_error;
        // Linked folders are left out, so the recursive walk cannot run in circles through a link.
        if (it->is_directory(kind_error) && !it->is_symlink(kind_error)) found.push_back(it->path());
    }
    // Directory listings come in no fixed order. Sorting keeps the result stable, which matters
    // because the first package with a given name wins in load_workspace.
    std::sort(found.begin(), found.end());
    return found;
}

void descendants(const fs::path& directory, std::size_t depth, std::vector<fs::path>& into) {
    into.push_back(directory);
    if (depth == kMaxWorkspaceDepth) return;
    for (const fs::path& child : subfolders(directory)) descendants(child, depth + 1, into);
}

// The folders below `root` a workspace pattern ("packages/*", "apps/**",
// "tools/cli") names.
std::vector<fs::path> expand_workspace_pattern(const fs::path& root, std::string_view pattern) {
    std::vector<fs::path> current{root};
    std::size_t start = 0;
    while (start <= pattern.size() && !current.empty()) {
        const std::size_t slash = pattern.find('/', start);
        const std::string_view segment =
            pattern.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Moving past the end of the pattern after the last segment is what ends the loop; a
        // trailing slash merely leaves an empty segment to skip.
        start = slash == std::string_view::npos ? pattern.size() + 1 : slash + 1;
        if (segment.empty() || segment == ".") continue;
        if (segment == "..") return {};  // never above the root
        std::vector<fs::path> next;
        for (const fs::path& directory : current) {
            if (segment == "**") {
                descendants(directory, 0, next);
            } else if (segment.find('*') != std::string_view::npos) {
                for (const fs::path& child : subfolders(directory)) {
                    if (segment_matches(segment, child.filename().string())) next.push_back(child);
                }
            } else {
                // A literal segment is added without a look at the disk. A folder that does not
                // exist yields no manifest later and so drops out.
                next.push_back(directory / std::string(segment));
            }
        }
        current = std::move(next);
    }
    return current;
}

std::vector<std::string> string_list(const nlohmann::json& value) {
    std::vector<std::string> texts;
    if (!value.is_array()) return texts;
    for (const auto& item : value) {
        if (item.is_string()) texts.push_back(item.get<std::string>());
    }
    return texts;
}

std::optional<nlohmann::json> read_json(const fs::path& boundary, const fs::path& file) {
    Result<std::string> text = fs_utils::read_file_below(boundary, file);
    if (!text) return std::nullopt;
    // With exceptions switched off, bad JSON comes back as a discarded value. Requiring an object
    // as well lets callers look up keys without checking the type again.
    nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded() || !document.is_object()) return std::nullopt;
    return document;
}

// The `packages:` list of a pnpm-workspace.yaml, read line by line: the
// file holds nothing else that resolution needs.
std::vector<std::string> pnpm_workspace_patterns(std::string_view text) {
    std::vector<std::string> patterns;
    bool in_packages = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        const std::string_view trimmed = text::trim(line);
        if (trimmed.empty() || trimmed.starts_with('#')) continue;
        // An unindented line that is not a list item is a top-level key, and it opens or closes
        // the packages section. List items may stand at column zero, so a leading "-" does not
        // count as a key.
        if (!line.starts_with(' ') && !line.starts_with('\t') && !line.starts_with('-')) {
            in_packages = trimmed == "packages:";
            continue;
        }
        if (!in_packages || !trimmed.starts_with('-')) continue;
        std::string_view item = text::trim(trimmed.substr(1));
        if (const std::size_t comment = item.find(" #"); comment != std::string_view::npos) {
            item = text::trim(item.substr(0, comment));
        }
        if (item.size() >= 2 && (item.front() == '\'' || item.front() == '"') && item.back() == item.front()) {
            item = item.substr(1, item.size() - 2);
        }
        if (!item.empty()) patterns.emplace_back(item);
    }
    return patterns;
}

// The workspace patterns the root declares: package.json `workspaces` (a
// list, or an object's `packages`), pnpm-workspace.yaml and lerna.json.
std::vector<std::string> workspace_patterns(const fs::path& root, const fs::path& boundary) {
    std::vector<std::string> patterns;
    const auto add = [&](std::vector<std::string> more) {
        patterns.insert(patterns.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    };
    // The three sources add up rather than replace each other, and one that is missing or
    // malformed contributes nothing.
    if (std::optional<nlohmann::json> manifest = read_json(boundary, root / "package.json")) {
        const auto found = manifest->find("workspaces");
        if (found != manifest->end()) {
            if (found->is_object()) {
                if (const auto listed = found->find("packages"); listed != found->end()) add(string_list(*listed));
            } else {
                add(string_list(*found));
            }
        }
    }
    if (Result<std::string> text = fs_utils::read_file_below(boundary, root / "pnpm-workspace.yaml")) {
        add(pnpm_workspace_patterns(*text));
    }
    if (std::optional<nlohmann::json> lerna = read_json(boundary, root / "lerna.json")) {
        if (const auto listed = lerna->find("packages"); listed != lerna->end()) add(string_list(*listed));
    }
    return patterns;
}

// Returns null when the folder has no readable package.json holding an object. A manifest without
// a name is still returned: it can enclose files but cannot be found by name.
std::unique_ptr<PackageManifest> read_manifest(const fs::path& directory, const fs::path& boundary) {
    std::optional<nlohmann::json> document = read_json(boundary, directory / "package.json");
    if (!document) return nullptr;
    auto manifest = std::make_unique<PackageManifest>();
    manifest->directory = directory;
    if (const auto name = document->find("name"); name != document->end() && name->is_string()) {
        manifest->name = name->get<std::string>();
    }
    // Both maps are kept as raw JSON and interpreted at lookup, because their shape varies between
    // text, list and object.
    if (const auto exports = document->find("exports"); exports != document->end()) manifest->exports = *exports;
    if (const auto imports = document->find("imports"); imports != document->end()) manifest->imports = *imports;
    // The order here is the order in which entries are tried, so `module` is preferred to `main`.
    for (const char* key : {"module", "main"}) {
        const auto entry = document->find(key);
        if (entry != document->end() && entry->is_string()) manifest->entries.push_back(entry->get<std::string>());
    }
    for (const char* group : {"dependencies", "devDependencies", "peerDependencies", "optionalDependencies"}) {
        const auto dependencies = document->find(group);
        if (dependencies == document->end() || !dependencies->is_object()) continue;
        for (const auto& [name, version] : dependencies->items()) {
            if (!version.is_string()) continue;
            const std::string value = version.get<std::string>();
            for (std::string_view protocol : {"file:", "link:"}) {
                if (!value.starts_with(protocol)) continue;
                // The path is relative to the manifest's own folder: "link:../ui" in packages/app
                // becomes packages/ui. Normalising removes the ".." before the boundary test and
                // gives the manifest cache a plain key.
                const fs::path folder = (directory / value.substr(protocol.size())).lexically_normal();
                if (fs_utils::lexically_within(boundary, folder)) manifest->local_dependencies.push_back(folder);
            }
        }
    }
    return manifest;
}

// A package name and the subpath after it ("." for none):
// "@scope/pkg/a/b" gives ("@scope/pkg", "./a/b").
std::optional<std::pair<std::string_view, std::string>> split_package_specifier(std::string_view specifier) {
    std::size_t name_end = specifier.find('/');
    if (specifier.starts_with('@')) {
        if (name_end == std::string_view::npos) return std::nullopt;
        // A scoped name contains a slash of its own, so the name ends at the second one. A scope
        // with no slash after it names no package.
        name_end = specifier.find('/', name_end + 1);
    }
    const std::string_view name = specifier.substr(0, name_end);
    if (name.empty()) return std::nullopt;
    std::string subpath = ".";
    // The slash stays with the subpath, so "lib/fp" gives "." plus "/fp", the "./fp" form that
    // `exports` keys use.
    if (name_end != std::string_view::npos) subpath += specifier.substr(name_end);
    return std::make_pair(name, std::move(subpath));
}

// The targets of an `exports`/`imports` value in the order they are tried:
// `import`, then `default`, then the other conditions in order (nested
// conditions and fallback lists alike).
void conditional_targets(const nlohmann::json& value, std::vector<std::string>& into, std::size_t depth = 0) {
    // The limit bounds the recursion on deeply nested conditions; deeper targets are ignored.
    if (depth > 8) return;
    if (value.is_string()) {
        into.push_back(value.get<std::string>());
    } else if (value.is_array()) {
        for (const auto& item : value) conditional_targets(item, into, depth + 1);
    } else if (value.is_object()) {
        // For {"import": "./a.mjs", "require": "./a.cjs"} this pass adds ./a.mjs and the loop
        // below adds ./a.cjs. Every target is kept as a candidate, since the caller moves on when
        // a file is not found.
        for (const char* preferred : {"import", "default"}) {
            if (const auto found = value.find(preferred); found != value.end()) {
                conditional_targets(*found, into, depth + 1);
            }
        }
        for (const auto& [condition, target] : value.items()) {
            if (condition != "import" && condition != "default") conditional_targets(target, into, depth + 1);
        }
    }
}

// The value a subpath map gives `key`: its exact entry, else the pattern
// ("./lib/*", "#lib/*") with the longest text before its "*" that matches,
// with the "*" part of `key` as the capture.
std::optional<std::pair<const nlohmann::json*, std::string>> match_subpath(const nlohmann::json& map,
                                                                           const std::string& key) {
    // The result points into `map`, which must outlive it. An exact entry has an empty capture.
    if (const auto exact = map.find(key); exact != map.end()) return std::make_pair(&*exact, std::string());
    std::optional<std::pair<const nlohmann::json*, std::string>> best;
    std::size_t best_prefix = 0;
    for (const auto& [pattern, value] : map.items()) {
        const std::size_t star = pattern.find('*');
        if (star == std::string::npos || pattern.find('*', star + 1) != std::string::npos) continue;
        const std::string_view prefix = std::string_view(pattern).substr(0, star);
        const std::string_view suffix = std::string_view(pattern).substr(star + 1);
        if (key.size() < prefix.size() + suffix.size() || !key.starts_with(prefix) || !key.ends_with(suffix)) continue;
        if (best && prefix.size() <= best_prefix) continue;
        best_prefix = prefix.size();
        best = std::make_pair(&value, key.substr(prefix.size(), key.size() - prefix.size() - suffix.size()));
    }
    return best;
}

// An `exports` value as a subpath map: a text or a conditions object is the
// entry ".".
nlohmann::json exports_as_subpaths(const nlohmann::json& exports) {
    if (exports.is_object()) {
        // A key starting with "." marks a subpath map; without one the keys are conditions. Thus
        // "./main.js" becomes {".": "./main.js"}, and match_subpath has a single shape to handle.
        const bool subpaths = std::any_of(exports.items().begin(), exports.items().end(),
                                          [](const auto& item) { return item.key().starts_with('.'); });
        if (subpaths) return exports;
    }
    return nlohmann::json{{".", exports}};
}

std::string with_capture(std::string target, const std::string& capture) {
    for (std::size_t at = target.find('*'); at != std::string::npos; at = target.find('*', at + capture.size())) {
        target.replace(at, 1, capture);
    }
    return target;
}

std::optional<std::string> probe_in_package(const PackageManifest& package, std::string_view target,
                                            const fs::path& root, const ResolverContext& context) {
    while (target.starts_with("./")) target.remove_prefix(2);
    // Joining an absolute path would discard the package folder, so such targets are refused, as
    // is one with nothing left after "./".
    if (target.empty() || target.starts_with('/')) return std::nullopt;
    return resolve_js_index_file(package.directory / std::string(target), root, context);
}

// The first target of a subpath map's entry that names a file of the package.
std::optional<std::string> resolve_through_map(const PackageManifest& package, const nlohmann::json& map,
                                               const std::string& key, const fs::path& root,
                                               const ResolverContext& context) {
    const auto matched = match_subpath(map, key);
    if (!matched) return std::nullopt;
    std::vector<std::string> targets;
    conditional_targets(*matched->first, targets);
    for (const std::string& target : targets) {
        // Only targets relative to the package are probed; an `imports` entry that points to
        // another package by name gives no result here.
        if (!target.starts_with("./")) continue;
        if (auto found = probe_in_package(package, with_capture(target, matched->second), root, context)) return found;
    }
    return std::nullopt;
}

std::optional<std::string> resolve_in_package(const PackageManifest& package, const std::string& subpath,
                                              const fs::path& root, const ResolverContext& context) {
    if (!package.exports.is_null()) {
        // The temporary map lives until the call returns, long enough for the pointers
        // match_subpath takes into it.
        if (auto found = resolve_through_map(package, exports_as_subpaths(package.exports), subpath, root, context)) {
            return found;
        }
    }
    // A subpath the map does not list still names its file of the package.
    if (subpath != ".") return probe_in_package(package, subpath, root, context);
    // Reached for the bare package name when `exports` is absent or leads to no file, for instance
    // because its targets are build output that is not there. The entries come first, then an
    // index file in the package folder.
    for (const std::string& entry : package.entries) {
        if (auto found = probe_in_package(package, entry, root, context)) return found;
    }
    return resolve_js_index_file(package.directory / "index", root, context);
}

}  // namespace

JsPackages::JsPackages(fs::path root, fs::path boundary) : root_(std::move(root)), boundary_(std::move(boundary)) {}

// The caller must hold mutex_. A null result is stored too, so a folder without a package.json is
// read once. An entry is not replaced after that first read, so the returned pointer stays valid
// as long as the cache entry does.
const PackageManifest* JsPackages::manifest_in(const fs::path& directory) const {
    auto [found, added] = manifests_.try_emplace(directory.native());
    if (added) found->second = read_manifest(directory, boundary_);
    return found->second.get();
}

const PackageManifest* JsPackages::enclosing(const fs::path& directory) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> asked;
    const PackageManifest* nearest = nullptr;
    // Climbs from the importer's folder and stops on leaving the boundary, at a folder whose
    // answer is known, or at the first manifest.
    for (fs::path folder = directory.lexically_normal(); fs_utils::lexically_within(boundary_, folder);
         folder = folder.parent_path()) {
        if (const auto known = nearest_.find(folder.native()); known != nearest_.end()) {
            nearest = known->second;
            break;
        }
        asked.push_back(folder.native());
        // The parent of a filesystem root is that root itself, so without the second test the loop
        // would not end there.
        if ((nearest = manifest_in(folder)) != nullptr || !folder.has_relative_path()) break;
    }
    // Every folder passed on the way gets the same answer, including null. With a manifest in
    // packages/ui, asking for packages/ui/src/a also settles src and ui, so their other files need
    // no climb.
    for (std::string& folder : asked) nearest_.emplace(std::move(folder), nearest);
    return nearest;
}

// Runs under the lock taken in named(), once per object; later changes to the workspace files are
// not noticed.
void JsPackages::load_workspace() const {
    if (workspace_loaded_) return;
    workspace_loaded_ = true;
    std::vector<const PackageManifest*> members;
    // The root package goes in first, so it keeps its name if a member declares the same one.
    if (const PackageManifest* root_package = manifest_in(root_)) members.push_back(root_package);
    std::vector<fs::path> excluded;
    for (const std::string& pattern : workspace_patterns(root_, boundary_)) {
        const bool negated = pattern.starts_with('!');
        for (const fs::path& folder : expand_workspace_pattern(root_, negated ? pattern.substr(1) : pattern)) {
            if (negated) {
                // Normalised like the member folders, because the two are compared as paths below.
                excluded.push_back(folder.lexically_normal());
                continue;
            }
            if (!fs_utils::lexically_within(root_, folder)) continue;
            if (const PackageManifest* member = manifest_in(folder.lexically_normal())) members.push_back(member);
        }
    }
    // Local dependencies of the members are packages of the project too.
    for (std::size_t i = 0; i < members.size(); ++i) {
        for (const fs::path& folder : members[i]->local_dependencies) {
            if (!fs_utils::lexically_within(root_, folder)) continue;
            if (const PackageManifest* dependency = manifest_in(folder)) members.push_back(dependency);
        }
    }
    for (const PackageManifest* member : members) {
        if (member->name.empty()) continue;
        // Exclusions apply after all patterns are expanded, so "!packages/old" works wherever it
        // stands in the list.
        if (std::find(excluded.begin(), excluded.end(), member->directory) != excluded.end()) continue;
        workspace_.try_emplace(member->name, member);
    }
}

const PackageManifest* JsPackages::named(std::string_view name, const PackageManifest* from) const {
    // A package may import itself by name, and this wins over a workspace member of the same name.
    // No lock is needed, as only the manifest passed in is read.
    if (from != nullptr && from->name == name) return from;
    std::lock_guard lock(mutex_);
    load_workspace();
    if (const auto found = workspace_.find(std::string(name)); found != workspace_.end()) return found->second;
    if (from == nullptr) return nullptr;
    // The workspace holds only folders below the root. This step also reaches a local dependency
    // of the importer that lies outside the root but within the boundary, or one that a pattern
    // excluded.
    for (const fs::path& folder : from->local_dependencies) {
        const PackageManifest* dependency = manifest_in(folder);
        if (dependency != nullptr && dependency->name == name) return dependency;
    }
    return nullptr;
}

std::optional<std::string> resolve_js_package_specifier(const JsPackages& packages, std::string_view specifier,
                                                        const fs::path& importer_directory, const fs::path& root,
                                                        const ResolverContext& context) {
    // Relative and absolute specifiers are not package names, so they are left to the caller.
    if (specifier.empty() || specifier.starts_with('.') || specifier.starts_with('/')) return std::nullopt;
    const PackageManifest* enclosing = packages.enclosing(importer_directory);
    if (specifier.starts_with('#')) {
        if (enclosing == nullptr || !enclosing->imports.is_object()) return std::nullopt;
        // Keys of `imports` include the "#", so the specifier is looked up whole, and only in the
        // importer's nearest package.
        return resolve_through_map(*enclosing, enclosing->imports, std::string(specifier), root, context);
    }
    const auto split = split_package_specifier(specifier);
    if (!split) return std::nullopt;
    // For "@scope/ui/button" the lookup is by "@scope/ui", and "./button" is then resolved inside
    // the package found. A name that belongs to no project package, such as an installed library,
    // gives no result.
    const PackageManifest* package = packages.named(split->first, enclosing);
    if (package == nullptr) return std::nullopt;
    return resolve_in_package(*package, split->second, root, context);
}

}  // namespace corv::analyzer
