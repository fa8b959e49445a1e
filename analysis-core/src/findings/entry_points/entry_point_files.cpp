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
    std::vector<std::string_view> parts;
    for (const paths::Component& component : paths::components(path)) {
        if (component.kind == paths::ComponentKind::normal) {
            parts.push_back(component.text);
        } else if (component.kind == paths::ComponentKind::parent_dir) {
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
    const std::string_view folder_name = paths::file_name(*folder).value_or(*folder);
    if (std::find(kCargoTargetFolders.begin(), kCargoTargetFolders.end(), folder_name) != kCargoTargetFolders.end()) {
        return true;
    }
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
    src = src.substr(0, std::min(src.find('?'), src.find('#')));
    if (src.empty()) return std::nullopt;
    return src;
}

}  // namespace

bool is_page(const snapshot::FileAnalysis& file) {
    const LanguageRow* row = record_row(file);
    return row != nullptr && row->name == "html";
}

void EntryPointFiles::add(std::string_view base, std::string_view named) {
    // An export pattern ("./features/*.js") names no one file.
    if (named.empty() || named.find('*') != std::string_view::npos) return;
    if (std::optional<std::string> path = settled(paths::join(base, named)); path && !path->empty()) {
        named_.insert(std::move(*path));
    }
}

EntryPointFiles::EntryPointFiles(const snapshot::Snapshot& snapshot) {
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    for (const snapshot::EntrypointSummary& entry : snapshot.metadata.entrypoints) add("", entry.path);
    for (const snapshot::ManifestSummary& manifest : snapshot.metadata.manifest_summary) {
        const std::string root = relativize_to_roots(roots, manifest.root);
        if (paths::is_absolute(root)) continue;  // a manifest outside the scanned roots
        if (const auto& package = manifest.package_json) {
            for (const std::optional<std::string>& named : {package->main, package->module, package->types}) {
                if (named) add(root, *named);
            }
            // Without "main", Node loads the package's index file.
            if (!package->main) add(root, "index");
            for (const snapshot::ManifestEntry& bin : package->bin) add(root, bin.path);
            for (const snapshot::ManifestEntry& exported : package->exports) add(root, exported.path);
        }
        if (const auto& cargo = manifest.cargo_toml) {
            if (cargo->lib_path) add(root, *cargo->lib_path);
            for (const snapshot::CargoBinSummary& bin : cargo->bins) {
                if (bin.path) add(root, *bin.path);
            }
        }
    }
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!file.entry_points.empty()) add("", file.path);
        for (const snapshot::CargoTarget& target : file.cargo_targets) {
            const std::string path = relativize_to_roots(roots, paths::from_native(target.path));
            if (!paths::is_absolute(path)) add("", path);
        }
        if (!is_page(file)) continue;
        const std::string page_folder(paths::parent(paths::strip_leading_dot_slash(file.path)).value_or(""));
        for (const snapshot::ImportEntry& script : file.imports) {
            if (script.resolved_path) {
                add("", *script.resolved_path);
            } else if (std::optional<std::string_view> src = script_file(script.source)) {
                // "/app.js" is served from the top of the project.
                add(src->starts_with('/') ? std::string_view() : std::string_view(page_folder), *src);
            }
        }
    }
}

bool EntryPointFiles::contains(std::string_view path) const {
    path = paths::strip_leading_dot_slash(path);
    const std::string_view name = paths::file_name(path).value_or(path);
    if (std::find(kEntryFileNames.begin(), kEntryFileNames.end(), name) != kEntryFileNames.end()) return true;
    if (is_cargo_target_file(path) || named_.contains(std::string(path))) return true;
    // Named without its extension, or by its folder for an index file.
    const std::optional<std::string_view> stem = paths::file_stem(path);
    if (!stem) return false;
    const std::string_view folder = paths::parent(path).value_or("");
    if (named_.contains(paths::join(folder, *stem))) return true;
    return *stem == "index" && !folder.empty() && named_.contains(std::string(folder));
}

}  // namespace corv::analyzer::findings
