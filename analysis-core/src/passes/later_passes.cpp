#include "passes/later_passes.h"

#include <algorithm>

#include "common/paths/paths.h"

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

}  // namespace corv::analyzer
