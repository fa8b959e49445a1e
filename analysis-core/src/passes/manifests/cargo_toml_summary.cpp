/*
 * Parses a Cargo.toml text into a summary, then asks the file system where the sources of the
 * crate and its workspace members lie. Only a parse failure prevents a summary. A member that
 * fails the directory check is left out of the crate roots but stays in the member list.
 */
#include "passes/manifests/cargo_toml_summary.h"

#include <algorithm>
#include <system_error>

#include "common/paths/paths.h"
#include "passes/manifests/toml_values.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// The error code overload returns false on failure instead of throwing.
bool is_dir(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool exists_at(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

fs::path canonical_or_given(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical;
}

// The member's source directory; the member's directory itself when it has
// no "src".
fs::path source_dir(const fs::path& dir) { return is_dir(dir / "src") ? dir / "src" : dir; }

std::vector<snapshot::CargoBinSummary> bin_targets(const toml::table& manifest) {
    std::vector<snapshot::CargoBinSummary> bins;
    const toml::array* array = manifest.get_as<toml::array>("bin");
    if (array == nullptr) return bins;
    for (const toml::node& element : *array) {
        const toml::table* table = element.as_table();
        std::optional<std::string> name = string_at(table, "name");
        // A target without a name is skipped; one without a path is kept, and the path stays empty
        // for the caller to fill in.
        if (!name) continue;
        bins.push_back({std::move(*name), string_at(table, "path")});
    }
    return bins;
}

}  // namespace

std::vector<std::string> crate_roots(const fs::path& root, const std::vector<std::string>& members) {
    const fs::path base = canonical_or_given(root);
    // The root's own directory is a candidate even when the manifest describes only a workspace.
    std::vector<std::string> roots{paths::from_native(source_dir(base))};
    for (const std::string& member : members) {
        if (std::optional<fs::path> member_dir = workspace_member_dir(base, member)) {
            roots.push_back(paths::from_native(source_dir(*member_dir)));
        }
    }
    // unique removes only neighbouring duplicates, so the sort must come first; a member listed
    // twice then gives one root.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    return roots;
}

std::optional<fs::path> workspace_member_dir(const fs::path& root, std::string_view member) {
    const fs::path member_dir = root / paths::to_native(member);
    std::error_code error;
    const fs::path canonical_member = fs::canonical(member_dir, error);
    // Both sides are resolved before they are compared, so "../other", an absolute path elsewhere
    // or a link that leads out of the root is refused. A directory that does not exist already
    // fails in canonical.
    if (error || !fs_utils::lexically_within(canonical_or_given(root), canonical_member)) return std::nullopt;
    if (!exists_at(member_dir / "Cargo.toml")) return std::nullopt;
    // The joined path is returned, not the resolved one, so a link inside the root keeps its own
    // name.
    return member_dir;
}

std::optional<snapshot::CargoTomlSummary> summarize_cargo_toml(std::string_view text, const fs::path& root) {
    const std::optional<toml::table> manifest = parse_toml_document(text);
    if (!manifest) return std::nullopt;
    const toml::table* workspace = table_at(&*manifest, "workspace");
    snapshot::CargoTomlSummary summary;
    summary.package_name = string_at(table_at(&*manifest, "package"), "name");
    summary.workspace_members = strings_at(workspace, "members");
    summary.workspace_default_members = strings_at(workspace, "default-members");
    summary.lib_path = string_at(table_at(&*manifest, "lib"), "path");
    summary.bins = bin_targets(*manifest);
    summary.features = sorted_keys_at(&*manifest, "features");
    // Reads the member list, so it must follow the line that fills it.
    summary.crate_roots = crate_roots(root, summary.workspace_members);
    return summary;
}

}  // namespace corv::analyzer
