// Tarjan's strongly connected components over a graph of dense node ids,
// with an explicit call stack so that no import chain can exhaust the stack.
#pragma once

#include <cstdint>
#include <vector>

namespace corv::analyzer::findings {

using GraphNodeId = std::uint32_t;

// Searches start from each node in id order and visit successors in list
// order. Each component lists its nodes in pop order (its root last);
// components come in completion order, exactly as the recursive formulation
// emits them.
std::vector<std::vector<GraphNodeId>> strongly_connected_components(
    const std::vector<std::vector<GraphNodeId>>& successors);

}  // namespace corv::analyzer::findings
