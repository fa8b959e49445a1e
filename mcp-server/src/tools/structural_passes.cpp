#include "mcp-server/src/tools/structural_passes.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/twins/frontend_framework.h"
#include "snapshot/project_root.h"

namespace corv::mcp {

namespace findings = analyzer::findings;

std::vector<findings::DeadExport> high_confidence_dead_exports(const snapshot::Snapshot& snapshot,
                                                               const std::filesystem::path& project) {
    // The project's ignore file allows dead exports here as it does for `dead`.
    findings::DeadFilterConfig config;
    config.dead_ok_globs = analyzer::load_ignore_patterns(project).dead_ok;
    return findings::find_dead_exports(snapshot.files, true, std::nullopt, config,
                                       snapshot::recorded_roots(snapshot, {project}));
}

std::vector<findings::ExactTwin> project_exact_twins(const snapshot::Snapshot& snapshot,
                                                     const std::filesystem::path& project) {
    return findings::find_exact_twins(snapshot.files, false, findings::detect_project_frameworks(project),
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

}  // namespace corv::mcp
