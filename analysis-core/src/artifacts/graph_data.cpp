#include "artifacts/graph_data.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <set>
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

std::uint64_t sites_in(const std::vector<std::string>& sites, const std::set<std::string>& members) {
    return static_cast<std::uint64_t>(
        std::count_if(sites.begin(), sites.end(), [&](const std::string& file) { return members.contains(file); }));
}

}  // namespace

std::optional<reports::GraphData> build_graph_data(const std::vector<snapshot::FileAnalysis>& files,
                                                   const std::vector<snapshot::GraphEdge>& edges,
                                                   const std::map<std::string, std::uint64_t>& file_loc,
                                                   const std::vector<std::string>& frontend_sites,
                                                   const std::vector<std::string>& backend_sites,
                                                   std::uint64_t max_nodes, std::uint64_t max_edges) {
    std::set<std::string> all_nodes;
    for (const snapshot::FileAnalysis& file : files) all_nodes.insert(file.path);
    for (const snapshot::GraphEdge& edge : edges) {
        if (!edge.from.empty()) all_nodes.insert(edge.from);
        if (!edge.to.empty()) all_nodes.insert(edge.to);
    }
    if (all_nodes.empty()) return std::nullopt;

    reports::GraphData graph;
    graph.total_nodes = all_nodes.size();
    graph.total_edges = edges.size();
    graph.truncated = graph.total_nodes > max_nodes || graph.total_edges > max_edges;
    if (graph.truncated) {
        graph.truncation_reason = fmt::format("Graph exceeds limits: {} nodes (limit: {}), {} edges (limit: {})",
                                              graph.total_nodes, max_nodes, graph.total_edges, max_edges);
        platform::write_stderr(fmt::format("Warning: Graph truncated: showing {} of {} nodes, {} of {} edges\n",
                                           std::min(graph.total_nodes, max_nodes), graph.total_nodes,
                                           std::min(graph.total_edges, max_edges), graph.total_edges));
    }

    std::vector<std::string> kept(all_nodes.begin(), all_nodes.end());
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
    for (std::size_t i = 0; i < components.size(); ++i) {
        const std::set<std::string> members(components[i].begin(), components[i].end());
        reports::GraphComponent record;
        record.id = i + 1;
        record.size = members.size();
        for (const auto& [from, to, label] : graph.edges) {
            if (members.contains(from) && members.contains(to)) ++record.edges;
        }
        record.nodes.assign(members.begin(), members.end());
        for (const std::string& id : record.nodes) {
            if (neighbours.at(id).empty()) ++record.isolated_count;
            record.loc_sum += loc_of(id);
        }
        record.sample = record.nodes.front();
        record.detached = detached(record.id);
        record.tauri_frontend = sites_in(frontend_sites, members);
        record.tauri_backend = sites_in(backend_sites, members);
        graph.components.push_back(std::move(record));
    }
    return graph;
}

}  // namespace corv::analyzer
