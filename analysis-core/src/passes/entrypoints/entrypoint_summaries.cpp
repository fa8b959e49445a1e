/*
 * Keeps the files that have entry points, copies those into summaries and orders them by path.
 */
#include "passes/entrypoints/entrypoint_summaries.h"

#include <algorithm>

namespace corv::analyzer {

std::vector<snapshot::EntrypointSummary> collect_entrypoint_summaries(
    const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<snapshot::EntrypointSummary> found;
    for (const snapshot::FileAnalysis& file : files) {
        if (!file.entry_points.empty()) found.push_back(snapshot::EntrypointSummary{file.path, file.entry_points});
    }
    // Summaries with equal paths stay in the order of the input files, so equal input gives equal
    // output.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    return found;
}

}  // namespace corv::analyzer
