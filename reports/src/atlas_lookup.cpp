#include "reports/src/atlas_lookup.h"

#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/paths/paths.h"
#include "reports/model/atlas_manifest.h"
#include "support/fs_utils.h"

namespace corv::reports {

namespace fs = std::filesystem;

namespace {

fs::path manifest_in(const fs::path& corvane_dir) { return corvane_dir / "context-atlas" / "manifest.json"; }

// Absolute, with "." and ".." settled by their text and no trailing
// separator, so that names, parents and equality are the directory's own.
fs::path normal_directory(const fs::path& dir, std::error_code& error) {
    const fs::path normal = fs::absolute(dir, error).lexically_normal();
    return normal.has_filename() || normal == normal.root_path() ? normal : normal.parent_path();
}

// A manifest that may hold the atlas, and the directory that confines its read.
struct Candidate {
    fs::path manifest;
    fs::path confinement;
};

// The places, nearest first. A report outside the project (the one in the
// cache) takes the project's own atlas after its directory's.
std::vector<Candidate> candidates_for(const fs::path& report_dir, const fs::path& project_root) {
    if (paths::file_name(report_dir.native()) == std::optional<std::string_view>(".corvane")) {
        return {{manifest_in(report_dir), report_dir}};
    }
    std::error_code error;
    const fs::path root = project_root.empty() ? fs::path() : normal_directory(project_root, error);
    if (root.empty() || error) return {{manifest_in(report_dir / ".corvane"), report_dir}};
    if (!fs_utils::lexically_within(root, report_dir)) {
        return {{manifest_in(report_dir / ".corvane"), report_dir}, {manifest_in(root / ".corvane"), root}};
    }
    std::vector<Candidate> found;
    for (fs::path dir = report_dir;; dir = dir.parent_path()) {
        found.push_back({manifest_in(dir / ".corvane"), root});
        if (dir == root || dir == dir.parent_path()) break;
    }
    return found;
}

}  // namespace

std::optional<ContextAtlasInfo> find_context_atlas(const fs::path& output, const fs::path& project_root) {
    const std::optional<std::string_view> parent = paths::parent(output.native());
    if (!parent) return std::nullopt;
    std::error_code error;
    const fs::path dir = normal_directory(parent->empty() ? fs::path(".") : fs::path(*parent), error);
    if (error) return std::nullopt;
    for (const auto& [manifest, confinement] : candidates_for(dir, project_root)) {
        if (!fs::exists(manifest, error)) continue;
        auto text = fs_utils::read_file_below(confinement, manifest);
        if (!text) return std::nullopt;
        const nlohmann::json value = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) return std::nullopt;
        return context_atlas_from_manifest(value);
    }
    return std::nullopt;
}

}  // namespace corv::reports
