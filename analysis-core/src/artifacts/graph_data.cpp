#include "artifacts/graph_data.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "platform/stdio.h"

namespace corv::analyzer {

namespace {

constexpr float kCellSize = 1200.0F;
constexpr float kBaseRadius = 160.0F;
constexpr float kRadiusGrowth = 30.0F;
constexpr float kFullTurn = 6.2831855F;
constexpr float kJitterStep = 12.0F;

std::string label_of(const std::string& id) {
    const std::size_t slash = id.rfind('/');
    return slash == std::string::npos ? id : id.substr(slash + 1);
}

// Members in visiting order (depth first over the neighbour lists).
std::vector<std::vector<std::string>> components_of(
    const std::vector<std::string>& nodes, const std::unordered_map<std::string, std::vector<std::string>>& neighbours) {
    std::unordered_set<std::string> visited;
    std::vector<std::vector<std::string>> components;
    for (const std::string& start : nodes) {
        if (!visited.insert(start).second) continue;
        std::vector<std::string> members;
        std::vector<std::string> stack{start};
        while (!stack.empty()) {
            std::string node = std::move(stack.back());
            stack.pop_back();
            for (const std::string& next : neighbours.at(node)) {
                if (visited.insert(next).second) stack.push_back(next);
            }
            members.push_back(std::move(node));
        }
        components.push_back(std::move(members));
    }
    std::stable_sort(components.begin(), components.end(), [](const auto& a, const auto& b) {
        if (a.size() != b.size()) return a.size() > b.size();
        return a.front() < b.front();
    });
    return components;
}

// Every file named by the records or by an edge end, sorted, once each.
std::vector<std::string> graph_nodes(const std::vector<snapshot::FileAnalysis>& files,
                                     const std::vector<snapshot::GraphEdge>& edges) {
    // Edge ends repeat the same few names: only the distinct ones are sorted.
    std::unordered_set<std::string_view> seen;
    seen.reserve(files.size() + 1);
    std::vector<std::string_view> names;
    const auto add = [&](std::string_view name) {
        if (seen.insert(name).second) names.push_back(name);
    };
    for (const snapshot::FileAnalysis& file : files) add(file.path);
    for (const snapshot::GraphEdge& edge : edges) {
        if (!edge.from.empty()) add(edge.from);
        if (!edge.to.empty()) add(edge.to);
    }
    std::sort(names.begin(), names.end());
    return {names.begin(), names.end()};
}

}  // namespace

std::optional<reports::GraphData> build_graph_data(const std::vector<snapshot::FileAnalysis>& files,
                                                   const std::vector<snapshot::GraphEdge>& edges,
                                                   const std::map<std::string, std::uint64_t>& file_loc,
                                                   const std::vector<std::string>& frontend_sites,
                                                   const std::vector<std::string>& backend_sites,
                                                   std::uint64_t max_nodes, std::uint64_t max_edges) {
    std::vector<std::string> kept = graph_nodes(files, edges);
    if (kept.empty()) return std::nullopt;

    reports::GraphData graph;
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

    if (kept.size() > max_nodes) kept.resize(max_nodes);
    const std::unordered_set<std::string> kept_set(kept.begin(), kept.end());
    for (const snapshot::GraphEdge& edge : edges) {
        if (graph.truncated) {
            if (graph.edges.size() >= max_edges) break;
            if (!kept_set.contains(edge.from) || !kept_set.contains(edge.to)) continue;
        }
        graph.edges.emplace_back(edge.from, edge.to, edge.label);
    }

    std::unordered_map<std::string, std::vector<std::string>> neighbours;
    for (const std::string& node : kept) neighbours[node];
    auto link = [&](const std::string& from, const std::string& to) {
        std::vector<std::string>& list = neighbours[from];
        if (std::find(list.begin(), list.end(), to) == list.end()) list.push_back(to);
    };
    for (const auto& [from, to, label] : graph.edges) {
        if (from.empty() || to.empty() || !kept_set.contains(from) || !kept_set.contains(to)) continue;
        link(from, to);
        link(to, from);
    }

    const std::vector<std::vector<std::string>> components = components_of(kept, neighbours);
    graph.main_component_id = components.empty() ? 0 : 1;
    const auto columns = static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(components.size())))) + 1;
    std::unordered_map<std::string, std::pair<std::uint64_t, std::pair<float, float>>> placed;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::vector<std::string>& members = components[i];
        const float cx = static_cast<float>(i % columns) * kCellSize;
        const float cy = static_cast<float>(i / columns) * kCellSize;
        const float n = static_cast<float>(std::max<std::size_t>(members.size(), 1));
        const float radius = kBaseRadius + kRadiusGrowth * std::sqrt(n);
        const float step = kFullTurn / n;
        for (std::size_t j = 0; j < members.size(); ++j) {
            const float angle = step * static_cast<float>(j);
            const float jitter = kJitterStep * static_cast<float>(j % 3) - kJitterStep;
            placed[members[j]] = {i + 1,
                                  {jitter + (cx + radius * std::cos(angle)), (cy + radius * std::sin(angle)) - jitter}};
        }
    }

    const auto detached = [&](std::uint64_t component) {
        return graph.main_component_id != 0 && component != graph.main_component_id;
    };
    const auto loc_of = [&](const std::string& id) {
        const auto found = file_loc.find(id);
        return found == file_loc.end() ? std::uint64_t{0} : found->second;
    };
    for (const std::string& id : kept) {
        const auto& [component, position] = placed.at(id);
        graph.nodes.push_back({.id = id, .label = label_of(id), .loc = loc_of(id), .x = position.first,
                               .y = position.second, .component = component, .degree = neighbours.at(id).size(),
                               .detached = detached(component)});
    }
    // Edges and command sites counted per component in one pass each.
    const auto component_of = [&](const std::string& id) {
        const auto found = placed.find(id);
        return found == placed.end() ? std::uint64_t{0} : found->second.first;
    };
    std::vector<std::uint64_t> inner_edges(components.size() + 1, 0);
    for (const auto& [from, to, label] : graph.edges) {
        const std::uint64_t component = component_of(from);
        if (component != 0 && component == component_of(to)) ++inner_edges[component];
    }
    const auto sites_per_component = [&](const std::vector<std::string>& sites) {
        std::vector<std::uint64_t> counts(components.size() + 1, 0);
        for (const std::string& file : sites) ++counts[component_of(file)];
        return counts;
    };
    const std::vector<std::uint64_t> frontend = sites_per_component(frontend_sites);
    const std::vector<std::uint64_t> backend = sites_per_component(backend_sites);
    for (std::size_t i = 0; i < components.size(); ++i) {
        reports::GraphComponent record;
        record.id = i + 1;
        record.nodes = components[i];
        std::sort(record.nodes.begin(), record.nodes.end());
        record.size = record.nodes.size();
        record.edges = inner_edges[record.id];
        for (const std::string& id : record.nodes) {
            if (neighbours.at(id).empty()) ++record.isolated_count;
            record.loc_sum += loc_of(id);
        }
        record.sample = record.nodes.front();
        record.detached = detached(record.id);
        record.tauri_frontend = frontend[record.id];
        record.tauri_backend = backend[record.id];
        graph.components.push_back(std::move(record));
    }
    return graph;
}

}  // namespace corv::analyzer
