// How many files depend on each file of a snapshot, for the refactor plan:
// the direct importers and the number reached only through them. The same
// answers as the impact analysis without a depth limit, but the reverse
// import index is built once for all files, and files that import each other
// in a cycle share one reachability walk (they have the same dependents).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "findings/cycles/strong_components.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct ConsumerCounts {
    std::vector<std::string> direct;  // by path
    std::uint64_t transitive = 0;     // reached at depth 2 or deeper
};

class ConsumerIndex {
public:
    explicit ConsumerIndex(const snapshot::Snapshot& snapshot);
    ConsumerIndex(const ConsumerIndex&) = delete;
    ConsumerIndex& operator=(const ConsumerIndex&) = delete;

    // `path` is a stored path relative to the snapshot's roots.
    ConsumerCounts counts_for(std::string_view path);

private:
    std::uint64_t dependents_of(GraphNodeId node);

    std::unordered_map<std::string_view, GraphNodeId> ids_;
    std::vector<std::string_view> paths_;
    std::vector<std::vector<GraphNodeId>> importers_;  // distinct, in edge order
    std::vector<GraphNodeId> component_of_;
    std::vector<std::uint32_t> component_size_;
    std::unordered_map<GraphNodeId, std::uint64_t> dependents_by_component_;
    // Scratch of the walks: a node is seen when its mark equals the walk's.
    std::vector<std::uint32_t> seen_at_;
    std::uint32_t walk_ = 0;
    std::vector<GraphNodeId> queue_;
};

}  // namespace corv::analyzer::findings
