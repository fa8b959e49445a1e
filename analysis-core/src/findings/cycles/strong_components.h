// Tarjan's strongly connected components over a graph of dense node ids,
// with an explicit call stack so that no import chain can exhaust the stack.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace corv::analyzer::findings {

using GraphNodeId = std::uint32_t;

// Every node's successors in one flat list, for graphs of many nodes with
// few successors each: no list of its own per node.
struct SuccessorLists {
    std::vector<std::size_t> first{0};  // by node, and one past the last: where its successors begin
    std::vector<GraphNodeId> targets;

    std::size_t size() const { return first.size() - 1; }
    std::span<const GraphNodeId> operator[](std::size_t node) const {
        return std::span(targets).subspan(first[node], first[node + 1] - first[node]);
    }
};

// Searches start from each node in id order and visit successors in list
// order. Each component lists its nodes in pop order (its root last);
// components come in completion order, exactly as the recursive formulation
// emits them. `Successors` is a std::vector<std::vector<GraphNodeId>> or a
// SuccessorLists.
template <class Successors>
std::vector<std::vector<GraphNodeId>> strongly_connected_components(const Successors& successors);

}  // namespace corv::analyzer::findings
