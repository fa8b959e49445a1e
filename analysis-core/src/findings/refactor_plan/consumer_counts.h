// How many files depend on each of a set of snapshot files, for the refactor
// plan: the direct importers and the number reached only through them. The
// same answers as the impact analysis without a depth limit, without a walk
// per file: files that import each other in a cycle have the same
// dependents, and the dependents of up to 64 wanted cycles at a time are
// marked in one pass over the import graph's cycles in dependency order.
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
    std::vector<std::string> direct{};  // by path
    std::uint64_t transitive = 0;       // reached at depth 2 or deeper
};

class ConsumerIndex {
public:
    // `wanted`: stored paths relative to the snapshot's roots, the only ones
    // `counts_for` answers for (others have no consumers).
    ConsumerIndex(const snapshot::Snapshot& snapshot, const std::vector<std::string>& wanted);

    ConsumerCounts counts_for(std::string_view path) const;

private:
    void count_dependents(const std::vector<GraphNodeId>& wanted);

    std::unordered_map<std::string_view, GraphNodeId> ids_;
    std::vector<std::string_view> paths_;
    std::vector<std::vector<GraphNodeId>> importers_;  // distinct, in edge order
    std::vector<GraphNodeId> component_of_;
    // Files that reach each wanted file through imports, itself excluded.
    std::unordered_map<GraphNodeId, std::uint64_t> dependents_;
};

}  // namespace corv::analyzer::findings
