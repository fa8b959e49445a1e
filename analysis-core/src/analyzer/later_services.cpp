#include "analyzer/later_services.h"

#include <algorithm>

#include "common/paths/paths.h"
#include "snapshot/cache_layout.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

snapshot::ManifestSummary summarize_manifests(const fs::path& root) {
    // The manifest summaries (package.json, Cargo.toml, pyproject.toml) of the semantic subsystem fill this.
    snapshot::ManifestSummary summary;
    summary.root = paths::from_native(root);
    return summary;
}

std::vector<snapshot::EntrypointSummary> collect_code_entrypoints(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<snapshot::EntrypointSummary> found;
    for (const snapshot::FileAnalysis& file : files) {
        if (!file.entry_points.empty()) found.push_back(snapshot::EntrypointSummary{file.path, file.entry_points});
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return found;
}

snapshot::EntrypointDriftSummary compute_entrypoint_drift(const std::vector<snapshot::ManifestSummary>&,
                                                          const std::vector<snapshot::EntrypointSummary>&) {
    // The semantic subsystem's comparison of declared and found entry points fills this.
    return {};
}

snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>&, const fs::path&) {
    // The semantic passes (idioms, dispatch edges, reachability, environment contracts) fill this.
    return {};
}

Result<std::vector<fs::path>> write_analysis_artifacts(const fs::path&, const std::vector<std::string>&,
                                                       const ScanResults&, const ScanConfig&,
                                                       const snapshot::Snapshot&) {
    // The analysis-artifacts writer (analysis, findings, agent guide, SARIF, report) fills this.
    return std::vector<fs::path>{};
}

fs::path artifact_dir_for_root(const fs::path& project_root) {
    return snapshot::snapshot_path(project_root).parent_path();
}

Result<void> refresh_latest_artifacts(const fs::path&) {
    // The analysis-artifacts writer's copies into `latest` fill this.
    return success();
}

bool is_common_verb_name(std::string_view) {
    // The structural findings' twin rules fill this.
    return false;
}

std::optional<std::string> package_dir_before_src(std::string_view) {
    // The structural findings' twin rules fill this.
    return std::nullopt;
}

bool language_of_path(const std::vector<std::string>&) {
    // The structural findings' twin rules fill this.
    return false;
}

TwinReason explain_twin_reason(std::string_view, const std::vector<std::string>&, const std::vector<std::string>&) {
    // The structural findings' twin rules fill this.
    return {};
}

}  // namespace corv::analyzer
