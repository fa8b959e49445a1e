/*
 * Indexes all edges, keeps each target with enough distinct importers, and sorts at the end
 * because the index visits its targets in no fixed order.
 */
#include "findings/dependents/importer_ranking.h"

#include "findings/dependents/direct_importers.h"

namespace corv::analyzer::findings {

std::vector<CountedName> rank_by_direct_importers(const std::vector<snapshot::GraphEdge>& edges,
                                                  std::uint64_t min_importers) {
    std::vector<CountedName> ranked;
    DirectImporters(edges).for_each_target([&](std::string_view target, auto importers) {
        if (!importers.empty() && importers.size() >= min_importers) ranked.push_back({std::string(target), importers.size()});
    });
    sort_counted_names(ranked);
    return ranked;
}

}  // namespace corv::analyzer::findings
