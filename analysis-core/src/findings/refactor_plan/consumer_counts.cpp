#include "findings/refactor_plan/consumer_counts.h"

#include <algorithm>
#include <array>
#include <bit>
#include <unordered_set>

#include "common/paths/paths.h"

namespace corv::analyzer::findings {

namespace {

// Marks of one cycle in a pass: a few words, so that each pass over the
// import lists settles many wanted cycles.
constexpr std::size_t kMarkWords = 8;
constexpr std::size_t kMarksPerPass = 64 * kMarkWords;
using Marks = std::array<std::uint64_t, kMarkWords>;

}  // namespace

ConsumerIndex::ConsumerIndex(const snapshot::Snapshot& snapshot, const std::vector<std::string>& wanted) {
    const auto intern = [this](std::string_view path) {
        auto [at, added] =
            ids_.try_emplace(paths::strip_leading_dot_slash(path), static_cast<GraphNodeId>(paths_.size()));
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
    std::vector<GraphNodeId> wanted_nodes;
    for (const std::string& path : wanted) {
        if (auto found = ids_.find(paths::strip_leading_dot_slash(path)); found != ids_.end()) {
            wanted_nodes.push_back(found->second);
        }
    }
    count_dependents(wanted_nodes);
}

// Tarjan over the importer graph completes a cycle only after every cycle
// that imports it, so in reverse completion order each cycle comes after all
// it imports. A pass gives every cycle a set of marks: mark j when it
// reaches the j-th wanted cycle of the pass through imports. The dependents of a wanted
// file are the files of every marked cycle, itself excepted.
void ConsumerIndex::count_dependents(const std::vector<GraphNodeId>& wanted) {
    const std::vector<std::vector<GraphNodeId>> components = strongly_connected_components(importers_);
    component_of_.assign(paths_.size(), 0);
    for (GraphNodeId id = 0; id < components.size(); ++id) {
        for (GraphNodeId node : components[id]) component_of_[node] = id;
    }
    // Each cycle's imported cycles, in the order that settles them first.
    std::vector<std::vector<GraphNodeId>> imported(components.size());
    for (GraphNodeId to = 0; to < importers_.size(); ++to) {
        for (GraphNodeId from : importers_[to]) {
            if (component_of_[from] != component_of_[to]) imported[component_of_[from]].push_back(component_of_[to]);
        }
    }
    std::vector<GraphNodeId> targets;
    for (GraphNodeId node : wanted) targets.push_back(component_of_[node]);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());

    std::unordered_map<GraphNodeId, std::uint64_t> reached_by;  // per wanted cycle, itself included
    std::vector<Marks> marks(components.size());
    for (std::size_t first = 0; first < targets.size(); first += kMarksPerPass) {
        const std::size_t count = std::min(kMarksPerPass, targets.size() - first);
        std::fill(marks.begin(), marks.end(), Marks{});
        for (std::size_t j = 0; j < count; ++j) marks[targets[first + j]][j / 64] |= std::uint64_t{1} << (j % 64);
        std::vector<std::uint64_t> totals(count, 0);
        for (std::size_t id = components.size(); id-- > 0;) {
            Marks& own = marks[id];
            for (GraphNodeId below : imported[id]) {
                for (std::size_t word = 0; word < kMarkWords; ++word) own[word] |= marks[below][word];
            }
            for (std::size_t word = 0; word < kMarkWords; ++word) {
                for (std::uint64_t bits = own[word]; bits != 0; bits &= bits - 1) {
                    totals[word * 64 + static_cast<std::size_t>(std::countr_zero(bits))] += components[id].size();
                }
            }
        }
        for (std::size_t j = 0; j < count; ++j) reached_by[targets[first + j]] = totals[j];
    }
    for (GraphNodeId node : wanted) dependents_[node] = reached_by[component_of_[node]] - 1;
}

ConsumerCounts ConsumerIndex::counts_for(std::string_view path) const {
    ConsumerCounts counts;
    auto found = ids_.find(paths::strip_leading_dot_slash(path));
    if (found == ids_.end()) return counts;
    const GraphNodeId node = found->second;
    for (GraphNodeId importer : importers_[node]) {
        if (importer != node) counts.direct.emplace_back(paths_[importer]);
    }
    std::sort(counts.direct.begin(), counts.direct.end());
    auto dependents = dependents_.find(node);
    if (dependents != dependents_.end()) counts.transitive = dependents->second - counts.direct.size();
    return counts;
}

}  // namespace corv::analyzer::findings
