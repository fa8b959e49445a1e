#include "findings/cycles/cycles.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "common/concurrency/indexed_tasks.h"
#include "discover/module_key.h"
#include "findings/cycles/strong_components.h"
#include "findings/path_index/edge_end_numbers.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

namespace {

using snapshot::GraphEdge;
using NodeId = GraphNodeId;

constexpr std::size_t kMaxChainsPerComponent = 10;  // listed
// Found and counted: a bound on the work a group of many cycles costs.
constexpr std::size_t kMaxCountedPerComponent = 1000;

// The import graph on module keys; node ids follow the byte order of keys.
struct KeyGraph {
    std::vector<std::string_view> display_paths;  // by node id: texts of the edge list's numbering
    SuccessorLists successors;
};

// Labels of the edges each search leaves out.
using Labels = std::span<const std::string_view>;
constexpr std::array<std::string_view, 4> kLeftOutOfStrict = {"mod", "lazy_import", "type_import",
                                                              snapshot::kTypeReexportLabel};
constexpr std::array<std::string_view, 3> kLeftOutOfRuntime = {"mod", "type_import", snapshot::kTypeReexportLabel};

bool left_out(const GraphEdge& edge, Labels labels) {
    return std::find(labels.begin(), labels.end(), edge.label) != labels.end();
}

// The kept edges' ends are numbered again, from the edge list's own
// numbering, in the order first met among the kept edges (the source before
// the target of an edge); each path's module key is worked out once, on
// every core. Paths of one module key are one node, shown with the path of
// theirs met first; node ids follow the byte order of the keys that edges
// keep.
KeyGraph build_graph(const std::vector<GraphEdge>& edges, const EdgeEndNumbers& numbered, Labels leaving_out) {
    constexpr std::uint32_t kUnmet = std::numeric_limits<std::uint32_t>::max();
    std::vector<std::uint32_t> kept_path(numbered.size(), kUnmet);  // by edge-list path: its number here
    std::vector<std::uint32_t> path_of_kept;                         // by number here: the edge-list path
    const auto kept_number = [&](std::uint32_t path) {
        std::uint32_t& number = kept_path[path];
        if (number == kUnmet) {
            number = static_cast<std::uint32_t>(path_of_kept.size());
            path_of_kept.push_back(path);
        }
        return number;
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> ends;
    ends.reserve(edges.size());
    for (std::size_t at = 0; at < edges.size(); ++at) {
        const GraphEdge& edge = edges[at];
        // A module declaration, or a use of names without an import (the
        // files of one Go package, of one Swift module), makes no cycle.
        if (edge.label == "mod" || edge.label == "implicit_symbol" || left_out(edge, leaving_out)) continue;
        const std::uint32_t from = kept_number(numbered.from(at));
        ends.emplace_back(from, kept_number(numbered.to(at)));
    }
    const auto path_text = [&](std::uint32_t path) { return numbered.text(path_of_kept[path]); };
    const std::size_t path_count = path_of_kept.size();
    std::vector<std::string> keys(path_count);
    std::vector<std::uint32_t> by_key(path_count);
    constexpr std::size_t kPathsPerBlock = 512;
    concurrency::run_in_blocks(path_count, kPathsPerBlock, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t path = begin; path < end; ++path) {
            keys[path] = module_key(path_text(static_cast<std::uint32_t>(path)));
            by_key[path] = static_cast<std::uint32_t>(path);
        }
    });
    // Equal keys stay in the order their paths were met: the first of each run stands for the run.
    std::stable_sort(by_key.begin(), by_key.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::vector<std::uint32_t> node_path(path_count);  // per path: the first met path of its key
    for (std::size_t at = 0; at < by_key.size(); ++at) {
        const bool same_key = at > 0 && keys[by_key[at]] == keys[by_key[at - 1]];
        node_path[by_key[at]] = same_key ? node_path[by_key[at - 1]] : by_key[at];
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> kept;
    kept.reserve(ends.size());
    std::vector<bool> used(path_count, false);
    for (const auto& [from_path, to_path] : ends) {
        const std::uint32_t from = node_path[from_path];
        const std::uint32_t to = node_path[to_path];
        // A file importing itself (a crate root's `use crate::…`, a file
        // importing its own barrel) is no cycle, nor are two files of one
        // module importing each other.
        if (from == to) continue;
        kept.emplace_back(from, to);
        used[from] = used[to] = true;
    }
    KeyGraph graph;
    std::vector<NodeId> id_of_path(path_count, std::numeric_limits<NodeId>::max());  // every kept node gets an id
    for (const std::uint32_t path : by_key) {
        if (!used[path] || node_path[path] != path) continue;
        id_of_path[path] = static_cast<NodeId>(graph.display_paths.size());
        graph.display_paths.emplace_back(path_text(path));
    }
    // Each node's successors in the order kept.
    std::vector<std::size_t>& first = graph.successors.first;
    first.assign(graph.display_paths.size() + 1, 0);
    for (const auto& [from, to] : kept) ++first[id_of_path[from] + 1];
    for (std::size_t node = 0; node < graph.display_paths.size(); ++node) first[node + 1] += first[node];
    std::vector<std::size_t> next(first.begin(), first.end() - 1);
    graph.successors.targets.resize(kept.size());
    for (const auto& [from, to] : kept) graph.successors.targets[next[id_of_path[from]]++] = id_of_path[to];
    return graph;
}

// A chain rotated to begin at its smallest key (node ids follow key order).
std::vector<NodeId> rotated_to_smallest(std::vector<NodeId> chain) {
    std::rotate(chain.begin(), std::min_element(chain.begin(), chain.end()), chain.end());
    return chain;
}

// Up to a thousand elementary cycles of one component, in the order in which a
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
    std::vector<std::vector<NodeId>> chains;  // sorted by length, then keys
    bool budget_exhausted = false;
    bool search_capped = false;  // the component holds cycles beyond those found
};

// With `focused` (by node id), only the cycles through a focused node are
// sought: those nodes are the first starts, and the search stops after them.
ComponentCycles elementary_cycles(const KeyGraph& graph, std::vector<NodeId> component,
                                  const std::vector<char>* focused) {
    using Local = std::uint32_t;
    const Local count = static_cast<Local>(component.size());
    Local starts = count;
    if (focused != nullptr) {
        const auto first_other = std::stable_partition(component.begin(), component.end(),
                                                       [&](NodeId node) { return (*focused)[node] != 0; });
        starts = static_cast<Local>(first_other - component.begin());
    }
    std::unordered_map<NodeId, Local> local_of;
    local_of.reserve(count);
    for (Local i = 0; i < count; ++i) local_of.emplace(component[i], i);
    // Distinct successors inside the component, last-listed first.
    std::vector<std::vector<Local>> successors(count);
    std::vector<Local> seen_from(count, count);
    for (Local v = 0; v < count; ++v) {
        const std::span<const NodeId> listed = graph.successors[component[v]];
        for (auto it = listed.rbegin(); it != listed.rend(); ++it) {
            const auto found = local_of.find(*it);
            if (found == local_of.end() || seen_from[found->second] == v) continue;
            seen_from[found->second] = v;
            successors[v].push_back(found->second);
        }
    }

    ComponentCycles result;
    std::vector<std::vector<NodeId>>& found = result.chains;
    std::set<std::vector<NodeId>> known;
    // The search stops one past the bound, to know whether the bound cut it.
    constexpr std::size_t kSought = kMaxCountedPerComponent + 1;
    // Two-file cycles first, the smallest keys first: the plainest ones, and
    // the ones a deep search would otherwise crowd out of the cap.
    {
        std::vector<std::vector<Local>> sorted_successors = successors;
        for (std::vector<Local>& list : sorted_successors) std::sort(list.begin(), list.end());
        std::vector<std::pair<NodeId, NodeId>> pairs;
        for (Local v = 0; v < count; ++v) {
            for (Local w : successors[v]) {
                if (v < starts && w > v && std::binary_search(sorted_successors[w].begin(), sorted_successors[w].end(), v)) {
                    pairs.emplace_back(std::min(component[v], component[w]), std::max(component[v], component[w]));
                }
            }
        }
        const std::size_t kept = std::min(pairs.size(), kSought);
        std::partial_sort(pairs.begin(), pairs.begin() + static_cast<std::ptrdiff_t>(kept), pairs.end());
        for (std::size_t i = 0; i < kept; ++i) {
            found.push_back({pairs[i].first, pairs[i].second});
            known.insert(found.back());
        }
    }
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

    for (Local start = 0; start < starts && found.size() < kSought; ++start) {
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
                if (known.insert(chain).second) found.push_back(std::move(chain));
                break;
            }
            frames.push_back(Frame{node, 0, closes});
        };
        enter(start);
        while (!frames.empty() && found.size() < kSought) {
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
    if (found.size() > kMaxCountedPerComponent) {
        found.resize(kMaxCountedPerComponent);
        result.search_capped = true;
    }
    result.search_capped = result.search_capped || result.budget_exhausted;
    return result;
}

Cycle to_display_paths(const KeyGraph& graph, const std::vector<NodeId>& chain) {
    Cycle cycle;
    cycle.reserve(chain.size());
    for (NodeId node : chain) cycle.emplace_back(graph.display_paths[node]);
    return cycle;
}

std::vector<GraphEdge> edges_without(const std::vector<GraphEdge>& edges, Labels labels) {
    std::vector<GraphEdge> kept;
    kept.reserve(edges.size());
    for (const GraphEdge& edge : edges) {
        if (!left_out(edge, labels)) kept.push_back(edge);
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
    return edges_without(edges, kLeftOutOfStrict);
}

std::vector<GraphEdge> runtime_import_edges(const std::vector<GraphEdge>& edges) {
    return edges_without(edges, kLeftOutOfRuntime);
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

namespace {

struct FoundCycles {
    std::vector<Cycle> listed;
    std::vector<Cycle> unlisted;
    std::vector<CappedCycleGroup> capped;
};

// The cycles of the graph of the edges not left out (read in place, not
// copied), with a warning for each group whose search ran out of budget.
FoundCycles find_cycles_noting(const std::vector<GraphEdge>& edges, const EdgeEndNumbers& numbered, Labels leaving_out,
                               std::string& warnings, const CycleFocus* focus = nullptr) {
    const KeyGraph graph = build_graph(edges, numbered, leaving_out);
    std::optional<std::vector<char>> focused;
    if (focus != nullptr) {
        focused.emplace(graph.display_paths.size(), 0);
        for (std::size_t node = 0; node < graph.display_paths.size(); ++node) {
            (*focused)[node] = focus->holds(graph.display_paths[node]) ? 1 : 0;
        }
    }
    FoundCycles found;
    for (const std::vector<NodeId>& component : strongly_connected_components(graph.successors)) {
        if (component.size() == 1) continue;
        if (focused && std::none_of(component.begin(), component.end(),
                                    [&](NodeId node) { return (*focused)[node] != 0; })) {
            continue;
        }
        const ComponentCycles search = elementary_cycles(graph, component, focused ? &*focused : nullptr);
        if (search.budget_exhausted) {
            warnings += "[corvane][warn] Cycle search stopped at its work budget in a group of " +
                        std::to_string(component.size()) + " mutually importing files; its cycle list may be incomplete\n";
        }
        const std::size_t listed = std::min(search.chains.size(), kMaxChainsPerComponent);
        for (std::size_t i = 0; i < search.chains.size(); ++i) {
            (i < listed ? found.listed : found.unlisted).push_back(to_display_paths(graph, search.chains[i]));
        }
        if (search.chains.size() > listed || search.search_capped) {
            const NodeId first = *std::min_element(component.begin(), component.end());
            found.capped.push_back({component.size(), std::string(graph.display_paths[first]), listed,
                                    search.chains.size(), search.search_capped});
        }
    }
    return found;
}

}  // namespace

std::vector<Cycle> find_cycles_in_graph(const std::vector<GraphEdge>& edges) {
    std::string warnings;
    std::vector<Cycle> chains = find_cycles_noting(edges, EdgeEndNumbers(edges), {}, warnings).listed;
    if (!warnings.empty()) platform::write_stderr(warnings);
    return chains;
}

// The strict and the runtime graph are searched side by side; their warnings
// come out in that order. Without lazy imports the two graphs are one, searched
// once: no cycle is lazy.
ImportCycles find_import_cycles(const std::vector<GraphEdge>& edges) {
    return find_import_cycles(edges, EdgeEndNumbers(edges));
}

ImportCycles find_import_cycles(const std::vector<GraphEdge>& edges, const EdgeEndNumbers& numbered,
                                const CycleFocus* focus) {
    ImportCycles result;
    std::unordered_set<std::string> lazy_edges;
    for (const GraphEdge& edge : edges) {
        if (edge.label == "lazy_import") lazy_edges.insert(path_pair(edge.from, edge.to));
    }
    std::vector<Cycle> runtime;
    std::string warnings[2];
    const std::size_t graphs = lazy_edges.empty() ? 1 : 2;
    concurrency::run_indexed_tasks(graphs, 0, [&](std::size_t graph) {
        if (graph == 0) {
            FoundCycles strict = find_cycles_noting(edges, numbered, kLeftOutOfStrict, warnings[0], focus);
            result.strict = std::move(strict.listed);
            result.strict_unlisted = std::move(strict.unlisted);
            result.capped = std::move(strict.capped);
        } else {
            runtime = find_cycles_noting(edges, numbered, kLeftOutOfRuntime, warnings[1], focus).listed;
        }
        return true;
    });
    if (graphs == 1) warnings[1] = warnings[0];
    if (!(warnings[0] + warnings[1]).empty()) platform::write_stderr(warnings[0] + warnings[1]);
    std::unordered_set<std::string> strict_keys;
    for (const Cycle& cycle : result.strict) strict_keys.insert(cycle_set_key(cycle));
    for (const Cycle& cycle : result.strict_unlisted) strict_keys.insert(cycle_set_key(cycle));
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
