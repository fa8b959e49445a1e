/*
 * Builds the graph of a report from file records and import edges: names are sorted and numbered,
 * cut to the limits, linked into connected components and laid out in circles on a grid. A NodeId
 * is a place in the sorted name list, and the vectors for neighbours, positions, components and
 * line counts are all indexed by it. Component ids start at 1 and follow the sorted component
 * order, with 0 standing for no component. The steps depend on one another: the name list must be
 * cut before anything is sized by it, and components must be known before positions and counts.
 */
#include "artifacts/graph_data.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <fmt/format.h>
#include <string_view>

#include "common/concurrency/indexed_tasks.h"
#include "platform/stdio.h"

namespace corv::analyzer {

namespace {

// Components sit on a grid of this pitch, each on a circle whose radius grows with the square root
// of its size: 100 nodes give 160 + 30 * 10 = 460, so two such circles fit side by side.
constexpr float kCellSize = 1200.0F;
constexpr float kBaseRadius = 160.0F;
constexpr float kRadiusGrowth = 30.0F;
constexpr float kFullTurn = 6.2831855F;
constexpr float kJitterStep = 12.0F;

using NodeId = std::uint32_t;
// Marks an edge end or a site that has no node, either because its name is empty or unknown or
// because the node limit cut it off. It must be tested before being used as an index.
constexpr NodeId kNoNode = std::numeric_limits<NodeId>::max();

// "src/a/b.ts" gives "b.ts"; an id without a slash is its own label.
std::string label_of(std::string_view id) {
    const std::size_t slash = id.rfind('/');
    return std::string(slash == std::string_view::npos ? id : id.substr(slash + 1));
}

// Members in visiting order (depth first over the neighbour lists). Node
// ids follow the byte order of the names, so ids compare as names do.
std::vector<std::vector<NodeId>> components_of(const std::vector<std::vector<NodeId>>& neighbours) {
    std::vector<bool> visited(neighbours.size(), false);
    std::vector<std::vector<NodeId>> components;
    for (NodeId start = 0; start < neighbours.size(); ++start) {
        if (visited[start]) continue;
        visited[start] = true;
        std::vector<NodeId> members;
        std::vector<NodeId> stack{start};
        while (!stack.empty()) {
            const NodeId node = stack.back();
            stack.pop_back();
            for (const NodeId next : neighbours[node]) {
                if (!visited[next]) {
                    // Marked when pushed, not when popped, so a node reachable by several ways
                    // enters the stack once. With node 0 linked to 1 and 2, the visiting order is
                    // 0, 2, 1, since the last one pushed is popped first.
                    visited[next] = true;
                    stack.push_back(next);
                }
            }
            members.push_back(node);
        }
        components.push_back(std::move(members));
    }
    // Largest first. Starts are tried in ascending order, so the front of each component is its
    // smallest id; fronts differ between components, which makes the order of equal sizes
    // independent of how they were walked.
    std::stable_sort(components.begin(), components.end(), [](const auto& a, const auto& b) {
        if (a.size() != b.size()) return a.size() > b.size();
        return a.front() < b.front();
    });
    return components;
}

// Every file named by the records or by an edge end (but an empty one),
// sorted, once each, and the place there of each edge's ends. The records'
// paths come sorted from a scan (they are sorted here otherwise), and the
// edge ends mostly repeat them: only the ends no record has are sorted, and
// the two lists merged. Valid while the records and edges live.
struct GraphNames {
    std::vector<std::string_view> sorted;
    // An end is kNoNode when its text is empty and no record has that path.
    std::vector<std::pair<NodeId, NodeId>> edge_ends;  // by edge
};

// The records' paths are read, checked for order and looked up among the
// edge ends a block at a time on every core: each is a text far from the
// others, and a large root has tens of thousands.
constexpr std::size_t kPathsPerBlock = 1024;

// The records' paths, sorted, once each.
std::vector<std::string_view> sorted_record_paths(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<std::string_view> paths(files.size());
    // Blocks write their flags at the same time. Elements of a vector<char> are separate objects,
    // while a vector<bool> packs several into one word and such writes would race.
    std::vector<char> block_sorted(concurrency::block_count(files.size(), kPathsPerBlock), 0);
    concurrency::run_in_blocks(files.size(), kPathsPerBlock, [&](std::size_t block, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) paths[at] = files[at].path;
        block_sorted[block] = std::is_sorted(paths.begin() + static_cast<std::ptrdiff_t>(begin),
                                             paths.begin() + static_cast<std::ptrdiff_t>(end));
    });
    bool sorted = std::all_of(block_sorted.begin(), block_sorted.end(), [](char block) { return block != 0; });
    // Each block was checked only within itself, so the pairs across the borders remain, the first
    // being places 1023 and 1024. Equal neighbours still count as sorted; the unique step below
    // removes them and relies on the order.
    for (std::size_t seam = kPathsPerBlock; sorted && seam < paths.size(); seam += kPathsPerBlock) {
        sorted = !(paths[seam] < paths[seam - 1]);
    }
    if (!sorted) std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

GraphNames graph_names(const std::vector<snapshot::FileAnalysis>& files, const findings::EdgeEndNumbers& numbered) {
    const std::vector<std::string_view> record_paths = sorted_record_paths(files);
    constexpr std::uint32_t kNoEnd = std::numeric_limits<std::uint32_t>::max();
    // For each record path, the number of the edge end with the same text. Blocks fill separate
    // elements, so the parallel lookup needs no lock.
    std::vector<std::uint32_t> end_of_record(record_paths.size(), kNoEnd);
    concurrency::run_in_blocks(record_paths.size(), kPathsPerBlock, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t at = begin; at < end; ++at) {
            if (const std::optional<std::uint32_t> found = numbered.find(record_paths[at])) end_of_record[at] = *found;
        }
    });
    // Filled on one thread after the lookup has finished, because the bits of a vector<bool>
    // cannot be written concurrently.
    std::vector<bool> is_record(numbered.size(), false);
    for (const std::uint32_t end : end_of_record) {
        if (end != kNoEnd) is_record[end] = true;
    }
    std::vector<std::uint32_t> ends_only;
    for (std::uint32_t end = 0; end < numbered.size(); ++end) {
        if (!is_record[end] && !numbered.text(end).empty()) ends_only.push_back(end);
    }
    std::sort(ends_only.begin(), ends_only.end(),
              [&](std::uint32_t a, std::uint32_t b) { return numbered.text(a) < numbered.text(b); });

    GraphNames names;
    std::vector<NodeId> place(numbered.size(), kNoNode);  // by edge end
    names.sorted.reserve(record_paths.size() + ends_only.size());
    // The two lists share no text, so a strict comparison is enough to merge them. Records a and c
    // with the extra end b give a = 0, b = 1, c = 2; `place` notes the id of each end so that
    // edges can be translated without searching for names.
    for (std::size_t record = 0, only = 0; record < record_paths.size() || only < ends_only.size();) {
        const NodeId id = static_cast<NodeId>(names.sorted.size());
        // The exhausted case comes first, which keeps `ends_only[only]` from being read past its
        // end.
        if (only == ends_only.size() ||
            (record < record_paths.size() && record_paths[record] < numbered.text(ends_only[only]))) {
            names.sorted.push_back(record_paths[record]);
            if (end_of_record[record] != kNoEnd) place[end_of_record[record]] = id;
            ++record;
        } else {
            names.sorted.push_back(numbered.text(ends_only[only]));
            place[ends_only[only]] = id;
            ++only;
        }
    }
    names.edge_ends.reserve(numbered.edge_count());
    for (std::size_t edge = 0; edge < numbered.edge_count(); ++edge) {
        names.edge_ends.emplace_back(place[numbered.from(edge)], place[numbered.to(edge)]);
    }
    return names;
}

}  // namespace

std::optional<reports::GraphData> build_graph_data(const std::vector<snapshot::FileAnalysis>& files,
                                                   const std::vector<snapshot::GraphEdge>& edges,
                                                   const std::map<std::string, std::uint64_t>& file_loc,
                                                   const std::vector<std::string>& frontend_sites,
                                                   const std::vector<std::string>& backend_sites,
                                                   std::uint64_t max_nodes, std::uint64_t max_edges,
                                                   const findings::EdgeEndNumbers* numbered) {
    std::optional<findings::EdgeEndNumbers> own;
    // A numbering passed in must have been made from these same `edges`, because the ends are read
    // by edge index below. Without one, it is built here.
    GraphNames names = graph_names(files, numbered ? *numbered : own.emplace(edges));
    std::vector<std::string_view>& kept = names.sorted;
    if (kept.empty()) return std::nullopt;

    reports::GraphData graph;
    // Both totals are taken before the cut, as `kept` refers to the list that is shortened below.
    graph.total_nodes = kept.size();
    graph.total_edges = edges.size();
    graph.truncated = graph.total_nodes > max_nodes || graph.total_edges > max_edges;
    if (graph.truncated) {
        graph.truncation_reason = fmt::format("Graph exceeds limits: {} nodes (limit: {}), {} edges (limit: {})",
                                              graph.total_nodes, max_nodes, graph.total_edges, max_edges);
        platform::write_stderr(fmt::format("Warning: Graph truncated: showing {} of {} nodes, {} of {} edges\n",
                                           std::min(graph.total_nodes, max_nodes), graph.total_nodes,
                                           std::min(graph.total_edges, max_edges), graph.total_edges));
    }

    // Keeps the first names in byte order, not the best connected ones. Only the tail goes, so the
    // remaining ids stay valid: with a limit of 2 for a, b and c, ids 0 and 1 remain and c's id 2
    // becomes kNoNode through kept_node.
    if (kept.size() > max_nodes) kept.resize(max_nodes);
    // A name's node: its place among the kept names.
    const auto node_of = [&](std::string_view name) {
        const auto found = std::lower_bound(kept.begin(), kept.end(), name);
        return found == kept.end() || *found != name ? kNoNode : static_cast<NodeId>(found - kept.begin());
    };
    const auto kept_node = [&](NodeId id) { return id < kept.size() ? id : kNoNode; };
    // The kept edges' ends, by edge.
    std::vector<std::pair<NodeId, NodeId>> ends;
    for (std::size_t at = 0; at < edges.size(); ++at) {
        const snapshot::GraphEdge& edge = edges[at];
        const NodeId from = kept_node(names.edge_ends[at].first);
        const NodeId to = kept_node(names.edge_ends[at].second);
        // A truncated graph drops edges that lost an end and stops at the edge limit. Otherwise
        // every edge is kept, even one with an empty end, so `ends` may hold kNoNode. Both lists
        // grow together and stay in step.
        if (graph.truncated) {
            if (graph.edges.size() >= max_edges) break;
            if (from == kNoNode || to == kNoNode) continue;
        }
        graph.edges.emplace_back(edge.from, edge.to, edge.label);
        ends.emplace_back(from, to);
    }

    std::vector<std::vector<NodeId>> neighbours(kept.size());
    // Links are undirected and distinct, so a to b and b to a give each node one neighbour, and
    // the list size serves as the degree. An edge from a node to itself lists that node once as
    // its own neighbour.
    auto link = [&](NodeId from, NodeId to) {
        std::vector<NodeId>& list = neighbours[from];
        if (std::find(list.begin(), list.end(), to) == list.end()) list.push_back(to);
    };
    for (const auto& [from, to] : ends) {
        if (from == kNoNode || to == kNoNode) continue;
        link(from, to);
        link(to, from);
    }

    const std::vector<std::vector<NodeId>> components = components_of(neighbours);
    // The largest component was sorted first, so it has id 1; 0 is left when the limit kept no
    // nodes.
    graph.main_component_id = components.empty() ? 0 : 1;
    // Five components give ceil(sqrt(5)) + 1 = 4 columns, so the fifth starts the second row at x
    // 0 and y 1200.
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(components.size())))) + 1;
    std::vector<std::uint64_t> component_of(kept.size(), 0);
    std::vector<std::pair<float, float>> position_of(kept.size());
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::vector<NodeId>& members = components[i];
        const float cx = static_cast<float>(i % columns) * kCellSize;
        const float cy = static_cast<float>(i / columns) * kCellSize;
        const float n = static_cast<float>(std::max<std::size_t>(members.size(), 1));
        const float radius = kBaseRadius + kRadiusGrowth * std::sqrt(n);
        const float step = kFullTurn / n;
        for (std::size_t j = 0; j < members.size(); ++j) {
            const float angle = step * static_cast<float>(j);
            // Cycles through -12, 0 and 12, added to x and taken from y. A component of one node
            // has radius 190 and angle 0, so its node lands at cx + 178, cy + 12.
            const float jitter = kJitterStep * static_cast<float>(j % 3) - kJitterStep;
            component_of[members[j]] = i + 1;
            position_of[members[j]] = {jitter + (cx + radius * std::cos(angle)),
                                       (cy + radius * std::sin(angle)) - jitter};
        }
    }

    const auto detached = [&](std::uint64_t component) {
        return graph.main_component_id != 0 && component != graph.main_component_id;
    };
    // The names and the line counts are both in byte order: one walk pairs them.
    std::vector<std::uint64_t> loc_of(kept.size(), 0);
    // A node without a line count keeps 0, and counts for names that are not kept are passed over.
    auto counted = file_loc.begin();
    for (NodeId id = 0; id < kept.size() && counted != file_loc.end(); ++id) {
        while (counted != file_loc.end() && std::string_view(counted->first) < kept[id]) ++counted;
        if (counted != file_loc.end() && counted->first == kept[id]) loc_of[id] = counted->second;
    }
    graph.nodes.reserve(kept.size());
    for (NodeId id = 0; id < kept.size(); ++id) {
        const auto& [x, y] = position_of[id];
        graph.nodes.push_back({.id = std::string(kept[id]), .label = label_of(kept[id]), .loc = loc_of[id], .x = x,
                               .y = y, .component = component_of[id], .degree = neighbours[id].size(),
                               .detached = detached(component_of[id])});
    }
    // Edges and command sites counted per component in one pass each.
    const auto component_of_node = [&](NodeId id) { return id == kNoNode ? std::uint64_t{0} : component_of[id]; };
    // One slot more than there are components, so a component id is the index and slot 0 is spare.
    std::vector<std::uint64_t> inner_edges(components.size() + 1, 0);
    for (const auto& [from, to] : ends) {
        const std::uint64_t component = component_of_node(from);
        // Linked ends share a component, so this leaves out just the edges with a missing end.
        // Repeated edges each count here, unlike in the degree.
        if (component != 0 && component == component_of_node(to)) ++inner_edges[component];
    }
    const auto sites_per_component = [&](const std::vector<std::string>& sites) {
        std::vector<std::uint64_t> counts(components.size() + 1, 0);
        // A site whose file has no node lands in slot 0, which no component reads; a file listed
        // twice counts twice.
        for (const std::string& file : sites) ++counts[component_of_node(node_of(file))];
        return counts;
    };
    const std::vector<std::uint64_t> frontend = sites_per_component(frontend_sites);
    const std::vector<std::uint64_t> backend = sites_per_component(backend_sites);
    for (std::size_t i = 0; i < components.size(); ++i) {
        reports::GraphComponent record;
        record.id = i + 1;
        // Sorted as a copy, since members come in visiting order. Ascending ids are names in byte
        // order, so the sample below is the smallest name; each component holds at least its
        // start, so there is a front.
        std::vector<NodeId> members = components[i];
        std::sort(members.begin(), members.end());
        record.nodes.reserve(members.size());
        for (const NodeId id : members) {
            record.nodes.emplace_back(kept[id]);
            if (neighbours[id].empty()) ++record.isolated_count;
            record.loc_sum += loc_of[id];
        }
        record.size = record.nodes.size();
        record.edges = inner_edges[record.id];
        record.sample = record.nodes.front();
        record.detached = detached(record.id);
        record.tauri_frontend = frontend[record.id];
        record.tauri_backend = backend[record.id];
        graph.components.push_back(std::move(record));
    }
    return graph;
}

}  // namespace corv::analyzer
