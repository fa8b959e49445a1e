#include "findings/health/structural_passes.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/twins/frontend_framework.h"
#include "snapshot/project_root.h"

namespace corv::analyzer::findings {

std::vector<DeadExport> high_confidence_dead_exports(const snapshot::Snapshot& snapshot,
                                                     const std::filesystem::path& project) {
    // The project's ignore file allows dead exports here as it does for `dead`.
    DeadFilterConfig config;
    config.dead_ok_globs = load_ignore_patterns(project).dead_ok;
    return find_dead_exports(snapshot.files, true, std::nullopt, config, snapshot::recorded_roots(snapshot, {project}));
}

std::vector<ExactTwin> project_exact_twins(const snapshot::Snapshot& snapshot, const std::filesystem::path& project) {
    return find_exact_twins(snapshot.files, false, detect_project_frameworks(project),
                            snapshot::recorded_roots(snapshot, {project}));
}

std::vector<std::pair<std::string, std::uint64_t>> ranked_importer_counts(
    const std::vector<snapshot::GraphEdge>& edges) {
    std::unordered_map<std::string_view, std::uint64_t> counts;
    counts.reserve(edges.size());
    for (const snapshot::GraphEdge& edge : edges) ++counts[edge.to];
    std::vector<std::pair<std::string, std::uint64_t>> ranked;
    ranked.reserve(counts.size());
    for (const auto& [path, count] : counts) ranked.emplace_back(std::string(path), count);
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return ranked;
}

}  // namespace corv::analyzer::findings
