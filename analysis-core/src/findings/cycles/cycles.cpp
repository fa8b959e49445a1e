#include "findings/cycles/cycles.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "discover/module_key.h"

namespace corv::analyzer::findings {

namespace {

using snapshot::GraphEdge;
using NodeId = std::uint32_t;

constexpr std::size_t kMaxChainsPerComponent = 10;
constexpr NodeId kUnvisited = std::numeric_limits<NodeId>::max();

// The import graph on module keys; node ids follow the byte order of keys.
struct KeyGraph {
    std::vector<std::string> keys;           // by node id, sorted
    std::vector<std::string> display_paths;  // by node id
    std::vector<std::vector<NodeId>> successors;
};

KeyGraph build_graph(const std::vector<GraphEdge>& edges) {
    std::unordered_map<std::string, std::string> display;
    std::vector<std::pair<std::string, std::string>> kept;
    for (const GraphEdge& edge : edges) {
        if (edge.label == "mod") continue;
        std::string from = module_key(edge.from);
        std::string to = module_key(edge.to);
        display.try_emplace(from, edge.from);
        display.try_emplace(to, edge.to);
        // Two files of one module importing each other are no cycle; a file
        // importing itself is.
        if (from != to || edge.from == edge.to) kept.emplace_back(std::move(from), std::move(to));
    }
    std::set<std::string> node_keys;
    for (const auto& [from, to] : kept) {
        node_keys.insert(from);
        node_keys.insert(to);
    }
    KeyGraph graph;
    std::unordered_map<std::string, NodeId> ids;
    for (const std::string& key : node_keys) {
        ids.emplace(key, static_cast<NodeId>(graph.keys.size()));
        graph.keys.push_back(key);
        graph.display_paths.push_back(display.at(key));
    }
    graph.successors.resize(graph.keys.size());
    for (const auto& [from, to] : kept) graph.successors[ids.at(from)].push_back(ids.at(to));
    return graph;
}

// Tarjan's strongly connected components with an explicit call stack. Each
// component lists its nodes in pop order; components come in completion
// order, exactly as the recursive formulation emits them.
std::vector<std::vector<NodeId>> strongly_connected_components(const KeyGraph& graph) {
    const std::size_t count = graph.keys.size();
    std::vector<NodeId> index(count, kUnvisited);
    std::vector<NodeId> lowlink(count, 0);
    std::vector<bool> on_stack(count, false);
    std::vector<NodeId> stack;
    std::vector<std::vector<NodeId>> components;
    struct Frame {
        NodeId node;
        std::size_t next_successor;
    };
    std::vector<Frame> calls;
    NodeId counter = 0;
    const auto enter = [&](NodeId v) {
        index[v] = lowlink[v] = counter++;
        stack.push_back(v);
        on_stack[v] = true;
        calls.push_back(Frame{v, 0});
    };
    for (NodeId root = 0; root < count; ++root) {
        if (index[root] != kUnvisited) continue;
        enter(root);
        while (!calls.empty()) {
            Frame& frame = calls.back();
            const NodeId v = frame.node;
            const std::vector<NodeId>& successors = graph.successors[v];
            if (frame.next_successor < successors.size()) {
                const NodeId w = successors[frame.next_successor++];
                if (index[w] == kUnvisited) {
                    enter(w);  // invalidates `frame`
                } else if (on_stack[w]) {
                    lowlink[v] = std::min(lowlink[v], index[w]);
                }
                continue;
            }
            if (lowlink[v] == index[v]) {
                std::vector<NodeId> component;
                NodeId popped;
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
                const NodeId parent = calls.back().node;
                lowlink[parent] = std::min(lowlink[parent], lowlink[v]);
            }
        }
    }
    return components;
}

// A chain rotated to begin at its smallest key (node ids follow key order).
std::vector<NodeId> rotated_to_smallest(std::vector<NodeId> chain) {
    std::rotate(chain.begin(), std::min_element(chain.begin(), chain.end()), chain.end());
    return chain;
}

// Up to ten elementary cycles of one component: a depth-first search from
// each start node in component order, with an explicit stack whose pops
// follow the order of a recursive search (last pushed first). The current
// path is kept as one array truncated to the popped entry's depth, so that
// "already on the path" is a constant-time test.
//
// Two prunings leave the chains and their order unchanged while keeping a
// long ring from costing a full search per start: a finished start's search
// enumerated every cycle through it, so later searches skip it (they would
// only find duplicates), and a search only enters nodes that it can reach
// and that can reach its start again (no other path closes a cycle); both
// sets are found by sweeps bounded by what the start reaches.
std::vector<std::vector<NodeId>> elementary_cycles(const KeyGraph& graph, const std::vector<NodeId>& component) {
    const std::size_t count = graph.keys.size();
    std::vector<bool> in_component(count, false);
    for (NodeId node : component) in_component[node] = true;
    std::unordered_map<NodeId, std::vector<NodeId>> predecessors;
    for (NodeId node : component) {
        for (NodeId next : graph.successors[node]) {
            if (in_component[next]) predecessors[next].push_back(node);
        }
    }
    std::vector<bool> finished(count, false);
    std::vector<NodeId> forward_stamp(count, kUnvisited);
    std::vector<NodeId> reaches_start_stamp(count, kUnvisited);
    std::vector<std::vector<NodeId>> found;
    std::vector<bool> on_path(count, false);
    std::vector<NodeId> path;
    struct Entry {
        NodeId node;
        std::size_t depth;  // index of `node` in the path
    };
    for (NodeId start : component) {
        if (found.size() >= kMaxChainsPerComponent) break;
        // Nodes on some cycle through `start` that avoids finished starts:
        // reachable from it, and reaching back to it, through open nodes.
        std::vector<NodeId> frontier{start};
        forward_stamp[start] = start;
        while (!frontier.empty()) {
            const NodeId node = frontier.back();
            frontier.pop_back();
            for (NodeId next : graph.successors[node]) {
                if (!in_component[next] || finished[next] || forward_stamp[next] == start) continue;
                forward_stamp[next] = start;
                frontier.push_back(next);
            }
        }
        frontier.push_back(start);
        reaches_start_stamp[start] = start;
        while (!frontier.empty()) {
            const NodeId node = frontier.back();
            frontier.pop_back();
            for (NodeId previous : predecessors[node]) {
                if (forward_stamp[previous] != start || reaches_start_stamp[previous] == start) continue;
                reaches_start_stamp[previous] = start;
                frontier.push_back(previous);
            }
        }
        std::vector<Entry> pending{Entry{start, 0}};
        for (NodeId node : path) on_path[node] = false;
        path.clear();
        while (!pending.empty()) {
            const Entry entry = pending.back();
            pending.pop_back();
            if (found.size() >= kMaxChainsPerComponent) break;
            while (path.size() > entry.depth) {
                on_path[path.back()] = false;
                path.pop_back();
            }
            path.push_back(entry.node);
            on_path[entry.node] = true;
            for (NodeId next : graph.successors[entry.node]) {
                if (!in_component[next]) continue;
                if (next == start) {
                    std::vector<NodeId> chain = rotated_to_smallest(path);
                    if (std::find(found.begin(), found.end(), chain) == found.end()) found.push_back(std::move(chain));
                } else if (!on_path[next] && !finished[next] && reaches_start_stamp[next] == start) {
                    pending.push_back(Entry{next, entry.depth + 1});
                }
            }
        }
        finished[start] = true;
    }
    std::stable_sort(found.begin(), found.end(), [](const std::vector<NodeId>& a, const std::vector<NodeId>& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    return found;
}

bool is_self_import(const KeyGraph& graph, NodeId node) {
    const std::vector<NodeId>& successors = graph.successors[node];
    return std::find(successors.begin(), successors.end(), node) != successors.end();
}

Cycle to_display_paths(const KeyGraph& graph, const std::vector<NodeId>& chain) {
    Cycle cycle;
    cycle.reserve(chain.size());
    for (NodeId node : chain) cycle.push_back(graph.display_paths[node]);
    return cycle;
}

std::vector<GraphEdge> edges_without(const std::vector<GraphEdge>& edges,
                                     std::initializer_list<std::string_view> labels) {
    std::vector<GraphEdge> kept;
    kept.reserve(edges.size());
    for (const GraphEdge& edge : edges) {
        if (std::find(labels.begin(), labels.end(), edge.label) == labels.end()) kept.push_back(edge);
    }
    return kept;
}

std::string path_pair(const std::string& from, const std::string& to) {
    std::string key = from;
    key.push_back('\0');
    key += to;
    return key;
}

bool has_lazy_link(const Cycle& cycle, const std::unordered_set<std::string>& lazy_edges) {
    for (std::size_t i = 0; i < cycle.size(); ++i) {
        if (lazy_edges.contains(path_pair(cycle[i], cycle[(i + 1) % cycle.size()]))) return true;
    }
    return false;
}

}  // namespace

std::vector<GraphEdge> strict_import_edges(const std::vector<GraphEdge>& edges) {
    return edges_without(edges, {"mod", "lazy_import", "type_import"});
}

std::vector<GraphEdge> runtime_import_edges(const std::vector<GraphEdge>& edges) {
    return edges_without(edges, {"mod", "type_import"});
}

std::string cycle_set_key(const Cycle& cycle) {
    std::vector<std::string> sorted = cycle;
    std::sort(sorted.begin(), sorted.end());
    std::string key;
    for (const std::string& path : sorted) {
        if (!key.empty()) key += '|';
        key += path;
    }
    return key;
}

std::vector<Cycle> find_cycles_in_graph(const std::vector<GraphEdge>& edges) {
    const KeyGraph graph = build_graph(edges);
    std::vector<Cycle> chains;
    for (const std::vector<NodeId>& component : strongly_connected_components(graph)) {
        if (component.size() == 1) {
            if (is_self_import(graph, component.front())) chains.push_back(to_display_paths(graph, component));
            continue;
        }
        for (const std::vector<NodeId>& chain : elementary_cycles(graph, component)) {
            chains.push_back(to_display_paths(graph, chain));
        }
    }
    return chains;
}

ImportCycles find_import_cycles(const std::vector<GraphEdge>& edges) {
    ImportCycles result;
    result.strict = find_cycles_in_graph(strict_import_edges(edges));
    const std::vector<GraphEdge> runtime_edges = runtime_import_edges(edges);
    const std::vector<Cycle> runtime = find_cycles_in_graph(runtime_edges);
    std::unordered_set<std::string> lazy_edges;
    for (const GraphEdge& edge : runtime_edges) {
        if (edge.label == "lazy_import") lazy_edges.insert(path_pair(edge.from, edge.to));
    }
    std::unordered_set<std::string> strict_keys;
    for (const Cycle& cycle : result.strict) strict_keys.insert(cycle_set_key(cycle));
    std::unordered_set<std::string> lazy_keys;
    for (const Cycle& cycle : runtime) {
        std::string key = cycle_set_key(cycle);
        if (strict_keys.contains(key) || lazy_keys.contains(key) || cycle.size() < 2) continue;
        if (!has_lazy_link(cycle, lazy_edges)) continue;
        lazy_keys.insert(std::move(key));
        result.lazy.push_back(cycle);
    }
    return result;
}

}  // namespace corv::analyzer::findings
