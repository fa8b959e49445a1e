#include "findings/cycles/cycles.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "discover/module_key.h"
#include "findings/cycles/strong_components.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

using snapshot::GraphEdge;
using NodeId = GraphNodeId;

constexpr std::size_t kMaxChainsPerComponent = 10;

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

// A chain rotated to begin at its smallest key (node ids follow key order).
std::vector<NodeId> rotated_to_smallest(std::vector<NodeId> chain) {
    std::rotate(chain.begin(), std::min_element(chain.begin(), chain.end()), chain.end());
    return chain;
}

// Up to ten elementary cycles of one component, in the order in which a
// plain depth-first search meets them: from each start node in component
// order, an entry's closing edges (back to the start) are seen before any of
// its successors is entered, and successors are entered last-listed first
// (the order of an explicit stack that pushes them in list order).
//
// Two prunings keep that order while making the cost per start node
// O((nodes + edges) x (cycles closed + 1)). A finished start's search met
// every cycle through it, so later searches skip it (they would only meet
// duplicates). And Johnson's blocking: a node whose search closed no cycle
// stays blocked (cannot reach the start without crossing the current path)
// until a node it leads to is unblocked; a blocked branch holds no cycle, so
// skipping it drops none. A repeated successor is entered once: its second
// search could only meet the cycles of the first.
//
// A work budget far above what any import graph needs is the last guard;
// when it runs out the chains found so far are kept and stderr says so.
constexpr std::uint64_t kSearchBudget = 1'000'000'000;

struct ComponentCycles {
    std::vector<std::vector<NodeId>> chains;
    bool budget_exhausted = false;
};

ComponentCycles elementary_cycles(const KeyGraph& graph, const std::vector<NodeId>& component) {
    using Local = std::uint32_t;
    const Local count = static_cast<Local>(component.size());
    std::unordered_map<NodeId, Local> local_of;
    local_of.reserve(count);
    for (Local i = 0; i < count; ++i) local_of.emplace(component[i], i);
    // Distinct successors inside the component, last-listed first.
    std::vector<std::vector<Local>> successors(count);
    std::vector<Local> seen_from(count, count);
    for (Local v = 0; v < count; ++v) {
        const std::vector<NodeId>& listed = graph.successors[component[v]];
        for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
            const auto found = local_of.find(*it);
            if (found == local_of.end() || seen_from[found->second] == v) continue;
            seen_from[found->second] = v;
            successors[v].push_back(found->second);
        }
    }

    ComponentCycles result;
    std::vector<std::vector<NodeId>>& found = result.chains;
    std::vector<char> blocked(count, 0);
    std::vector<char> on_path(count, 0);
    std::vector<std::vector<Local>> blocked_by(count);  // unblock these when the key node unblocks
    std::vector<Local> touched;  // nodes whose blocking state this start changed
    std::vector<char> is_touched(count, 0);
    const auto touch = [&](Local node) {
        if (!is_touched[node]) {
            is_touched[node] = 1;
            touched.push_back(node);
        }
    };
    std::vector<Local> path;
    std::vector<Local> unblocking;
    struct Frame {
        Local node;
        std::size_t next_successor;
        bool closes;  // some search below this entry met the start again
    };
    std::vector<Frame> frames;
    std::uint64_t work = 0;

    const auto unblock = [&](Local node) {
        blocked[node] = 0;
        unblocking.assign(1, node);
        while (!unblocking.empty()) {
            const Local next = unblocking.back();
            unblocking.pop_back();
            for (Local waiting : blocked_by[next]) {
                if (!blocked[waiting]) continue;
                blocked[waiting] = 0;
                unblocking.push_back(waiting);
            }
            blocked_by[next].clear();
        }
    };

    for (Local start = 0; start < count && found.size() < kMaxChainsPerComponent; ++start) {
        for (Local node : touched) {
            blocked[node] = 0;
            blocked_by[node].clear();
            is_touched[node] = 0;
        }
        touched.clear();
        // Entering a node: block it, put it on the path, and record the cycle
        // its closing edge makes (a distinct list holds the start once).
        const auto enter = [&](Local node) {
            touch(node);
            blocked[node] = 1;
            on_path[node] = 1;
            path.push_back(node);
            bool closes = false;
            for (Local next : successors[node]) {
                if (next != start) continue;
                closes = true;
                std::vector<NodeId> chain;
                chain.reserve(path.size());
                for (Local step : path) chain.push_back(component[step]);
                chain = rotated_to_smallest(std::move(chain));
                if (std::find(found.begin(), found.end(), chain) == found.end()) found.push_back(std::move(chain));
                break;
            }
            frames.push_back(Frame{node, 0, closes});
        };
        enter(start);
        while (!frames.empty() && found.size() < kMaxChainsPerComponent) {
            if (++work > kSearchBudget) {
                result.budget_exhausted = true;
                break;
            }
            Frame& frame = frames.back();
            const Local node = frame.node;
            if (frame.next_successor < successors[node].size()) {
                const Local next = successors[node][frame.next_successor++];
                if (next > start && !on_path[next] && !blocked[next]) enter(next);  // invalidates `frame`
                continue;
            }
            const bool closes = frame.closes;
            if (closes) {
                unblock(node);
            } else {
                for (Local next : successors[node]) {
                    if (next > start) {
                        touch(next);
                        blocked_by[next].push_back(node);
                    }
                }
            }
            on_path[node] = 0;
            path.pop_back();
            frames.pop_back();
            if (!frames.empty() && closes) frames.back().closes = true;
        }
        for (Local node : path) on_path[node] = 0;
        path.clear();
        frames.clear();
        if (result.budget_exhausted) break;
    }
    std::stable_sort(found.begin(), found.end(), [](const std::vector<NodeId>& a, const std::vector<NodeId>& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        return a < b;
    });
    return result;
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
    for (const std::vector<NodeId>& component : strongly_connected_components(graph.successors)) {
        if (component.size() == 1) {
            if (is_self_import(graph, component.front())) chains.push_back(to_display_paths(graph, component));
            continue;
        }
        const ComponentCycles search = elementary_cycles(graph, component);
        if (search.budget_exhausted) {
            platform::write_stderr("[corvane][warn] Cycle search stopped at its work budget in a group of " +
                                   std::to_string(component.size()) +
                                   " mutually importing files; its cycle list may be incomplete\n");
        }
        for (const std::vector<NodeId>& chain : search.chains) chains.push_back(to_display_paths(graph, chain));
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
