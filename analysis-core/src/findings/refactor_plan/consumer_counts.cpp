#include "findings/refactor_plan/consumer_counts.h"

#include <algorithm>
#include <unordered_set>

#include "common/paths/paths.h"

namespace corv::analyzer::findings {

namespace {

constexpr GraphNodeId kNoComponent = static_cast<GraphNodeId>(-1);

}  // namespace

ConsumerIndex::ConsumerIndex(const snapshot::Snapshot& snapshot) {
    const auto intern = [this](std::string_view path) {
        auto [at, added] = ids_.try_emplace(paths::strip_leading_dot_slash(path), static_cast<GraphNodeId>(paths_.size()));
        if (added) {
            paths_.push_back(at->first);
            importers_.emplace_back();
        }
        return at->second;
    };
    ids_.reserve(snapshot.files.size());
    std::unordered_set<std::uint64_t> linked;
    linked.reserve(snapshot.edges.size());
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        const GraphNodeId to = intern(edge.to);
        const GraphNodeId from = intern(edge.from);
        if (linked.insert((std::uint64_t{to} << 32) | from).second) importers_[to].push_back(from);
    }
    seen_at_.assign(paths_.size(), 0);
    component_of_.assign(paths_.size(), kNoComponent);
    for (const std::vector<GraphNodeId>& component : strongly_connected_components(importers_)) {
        const auto id = static_cast<GraphNodeId>(component_size_.size());
        component_size_.push_back(static_cast<std::uint32_t>(component.size()));
        for (GraphNodeId node : component) component_of_[node] = id;
    }
}

// Every file that reaches `node` through imports, itself excluded. Members of
// one cycle reach each other, so they share the answer.
std::uint64_t ConsumerIndex::dependents_of(GraphNodeId node) {
    const GraphNodeId component = component_of_[node];
    const bool shared = component_size_[component] > 1;
    if (shared) {
        if (auto known = dependents_by_component_.find(component); known != dependents_by_component_.end()) {
            return known->second;
        }
    }
    ++walk_;
    std::vector<GraphNodeId>& queue = queue_;
    queue.assign(1, node);
    seen_at_[node] = walk_;
    for (std::size_t next = 0; next < queue.size(); ++next) {
        for (GraphNodeId importer : importers_[queue[next]]) {
            if (seen_at_[importer] != walk_) {
                seen_at_[importer] = walk_;
                queue.push_back(importer);
            }
        }
    }
    const std::uint64_t dependents = queue.size() - 1;
    if (shared) dependents_by_component_.emplace(component, dependents);
    return dependents;
}

ConsumerCounts ConsumerIndex::counts_for(std::string_view path) {
    ConsumerCounts counts;
    auto found = ids_.find(paths::strip_leading_dot_slash(path));
    if (found == ids_.end()) return counts;
    const GraphNodeId node = found->second;
    for (GraphNodeId importer : importers_[node]) {
        if (importer != node) counts.direct.emplace_back(paths_[importer]);
    }
    std::sort(counts.direct.begin(), counts.direct.end());
    counts.transitive = dependents_of(node) - counts.direct.size();
    return counts;
}

}  // namespace corv::analyzer::findings
