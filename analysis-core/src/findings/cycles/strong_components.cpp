/*
 * Finds strongly connected components by a depth-first walk whose call frames live in a vector. A
 * node gets its index on entry and stays on a second stack until the root of its component is
 * finished, when the whole component is popped at once. Low links pass from a finished node to its
 * parent, as the return of a recursive call would do.
 */
#include "findings/cycles/strong_components.h"

#include <algorithm>
#include <limits>

namespace corv::analyzer::findings {

namespace {
// Marks a node without an index, so the node count must stay below this value.
constexpr GraphNodeId kUnvisited = std::numeric_limits<GraphNodeId>::max();
}  // namespace

template <class Successors>
std::vector<std::vector<GraphNodeId>> strongly_connected_components(const Successors& successors_of) {
    const std::size_t count = successors_of.size();
    std::vector<GraphNodeId> index(count, kUnvisited);
    std::vector<GraphNodeId> lowlink(count, 0);
    std::vector<bool> on_stack(count, false);
    std::vector<GraphNodeId> stack;
    std::vector<std::vector<GraphNodeId>> components;
    struct Frame {
        GraphNodeId node;
        std::size_t next_successor;
    };
    std::vector<Frame> calls;
    GraphNodeId counter = 0;
    const auto enter = [&](GraphNodeId v) {
        index[v] = lowlink[v] = counter++;
        stack.push_back(v);
        on_stack[v] = true;
        calls.push_back(Frame{v, 0});
    };
    for (GraphNodeId root = 0; root < count; ++root) {
        if (index[root] != kUnvisited) continue;
        enter(root);
        while (!calls.empty()) {
            Frame& frame = calls.back();
            const GraphNodeId v = frame.node;
            const auto& successors = successors_of[v];
            if (frame.next_successor < successors.size()) {
                // The position moves on before `enter`, since the push there may reallocate
                // `calls`; on return the walk resumes at the next successor.
                const GraphNodeId w = successors[frame.next_successor++];
                if (index[w] == kUnvisited) {
                    enter(w);  // invalidates `frame`
                } else if (on_stack[w]) {
                    // A visited node that is off the stack belongs to a finished component and
                    // must not lower the link.
                    lowlink[v] = std::min(lowlink[v], index[w]);
                }
                continue;
            }
            // With 0 -> 1 -> 2 -> 0, node 2 gets low link 0 and hands it up to 1. Only node 0 has
            // equal values, and it pops 2, 1, 0.
            if (lowlink[v] == index[v]) {
                std::vector<GraphNodeId> component;
                GraphNodeId popped;
                do {
                    popped = stack.back();
                    stack.pop_back();
                    on_stack[popped] = false;
                    component.push_back(popped);
                } while (popped != v);
                components.push_back(std::move(component));
            }
            calls.pop_back();
            if (!calls.empty()) {
                const GraphNodeId parent = calls.back().node;
                lowlink[parent] = std::min(lowlink[parent], lowlink[v]);
            }
        }
    }
    return components;
}

// The template body is visible only here, so each graph type in use needs its own instantiation.
template std::vector<std::vector<GraphNodeId>> strongly_connected_components(
    const std::vector<std::vector<GraphNodeId>>& successors);
template std::vector<std::vector<GraphNodeId>> strongly_connected_components(const SuccessorLists& successors);

}  // namespace corv::analyzer::findings
