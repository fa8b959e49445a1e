/*
 * Walks the import graph backwards from one file, breadth first, and turns every file it reaches
 * into an impact entry. The reached list doubles as the queue and as a tree of parent indices,
 * from which chain_to rebuilds a path only when chains are wanted. The entries are then split by
 * depth and sorted, and the totals are taken. Only a result without consumers asks why dependents
 * might be unknown.
 */
#include "findings/impact/impact.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "common/paths/paths.h"
#include "findings/dependents/direct_importers.h"
#include "findings/dependents/unknown_dependents.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

namespace {

// One reached file; the walk keeps its parent instead of a copy of its chain.
struct Reached {
    // Path and label borrow their text, so the start string and the importer index must outlive
    // the list.
    std::string_view path;
    std::string_view label;
    std::uint64_t depth = 0;
    std::size_t parent = 0;
};

// The depth fixes the length, so the slots fill from the back: depth 2 gives three, this file in
// slot 2, its parent in 1, the target in 0.
std::vector<std::string> chain_to(const std::vector<Reached>& reached, std::size_t index) {
    std::vector<std::string> chain(reached[index].depth + 1);
    for (std::size_t at = chain.size(); at-- > 0; index = reached[index].parent) chain[at] = reached[index].path;
    return chain;
}

}  // namespace

ImpactResult analyze_impact(const snapshot::Snapshot& snapshot, std::string_view target,
                            std::optional<std::uint64_t> depth_limit, ImpactChains chains) {
    const DirectImporters importers(snapshot.edges);
    const std::string start(paths::strip_leading_dot_slash(relativize_to_roots(snapshot.metadata.roots, target)));

    ImpactResult result;
    result.target = std::string(target);
    std::unordered_set<std::string_view> visited{start};
    std::vector<Reached> reached{{start, {}, 0, 0}};
    for (std::size_t next = 0; next < reached.size(); ++next) {
        // A copy, because push_back below may reallocate the vector and leave a reference
        // dangling.
        const Reached item = reached[next];
        if (depth_limit && item.depth >= *depth_limit) continue;
        for (const DirectImporter& importer : importers.of(item.path)) {
            // The first visit wins, and the queue runs in depth order, so it has the smallest
            // depth. The target is already in the set, so an import cycle cannot list it.
            if (visited.insert(importer.file).second) reached.push_back({importer.file, importer.label, item.depth + 1, next});
        }
    }
    // Index 0 is the target itself, which is no consumer.
    for (std::size_t index = 1; index < reached.size(); ++index) {
        const Reached& item = reached[index];
        ImpactEntry entry{.file = std::string(item.path),
                          .import_type = std::string(item.label),
                          .chain = chains == ImpactChains::built ? chain_to(reached, index)
                                                                 : std::vector<std::string>{},
                          .depth = item.depth};
        result.max_depth = std::max(result.max_depth, entry.depth);
        (entry.depth == 1 ? result.direct_consumers : result.transitive_consumers).push_back(std::move(entry));
    }
    std::stable_sort(result.direct_consumers.begin(), result.direct_consumers.end(),
                     [](const ImpactEntry& a, const ImpactEntry& b) { return a.file < b.file; });
    std::stable_sort(result.transitive_consumers.begin(), result.transitive_consumers.end(),
                     [](const ImpactEntry& a, const ImpactEntry& b) {
                         return std::tie(a.depth, a.file) < std::tie(b.depth, b.file);
                     });
    result.total_affected = result.direct_consumers.size() + result.transitive_consumers.size();
    if (result.total_affected == 0) {
        if (const snapshot::FileAnalysis* record = find_snapshot_file(snapshot, start)) {
            result.dependents_unknown = UnknownDependents(snapshot).reason(*record);
        }
    }
    return result;
}

}  // namespace corv::analyzer::findings
