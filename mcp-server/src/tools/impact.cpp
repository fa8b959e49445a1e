#include "mcp-server/src/tools/impact.h"

#include <deque>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "mcp-server/src/cache/file_resolution.h"
#include "mcp-server/src/tools/project_snapshot.h"

namespace corv::mcp {

namespace {

using nlohmann::json;

constexpr std::size_t direct_listed = 20;
constexpr std::size_t transitive_listed = 10;

// Every edge's importer by imported file, in stored edge order: one lookup
// per walked file instead of a scan of all edges.
using ImporterIndex = std::unordered_map<std::string_view, std::vector<std::string_view>>;

ImporterIndex index_importers(const std::vector<snapshot::GraphEdge>& edges) {
    ImporterIndex index;
    index.reserve(edges.size());
    for (const snapshot::GraphEdge& edge : edges) index[edge.to].push_back(edge.from);
    return index;
}

const std::vector<std::string_view>& importers_of(const ImporterIndex& index, std::string_view file) {
    static const std::vector<std::string_view> none;
    const auto found = index.find(file);
    return found == index.end() ? none : found->second;
}

json first_paths(const std::vector<std::string_view>& paths, std::size_t count) {
    json listed = json::array();
    for (std::size_t i = 0; i < std::min(count, paths.size()); ++i) listed.push_back(std::string(paths[i]));
    return listed;
}

std::string risk_level(std::size_t direct, std::size_t transitive) {
    if (direct == 0) return "none";
    if (transitive > 0 || direct > 10) return "high";
    return direct <= 3 ? "low" : "medium";
}

}  // namespace

json impact_document(const std::vector<snapshot::GraphEdge>& edges, const std::string& target, const std::string& file,
                     const std::string& project) {
    const ImporterIndex index = index_importers(edges);
    const std::vector<std::string_view>& direct = importers_of(index, target);

    // Breadth first from the direct importers. The target is not marked
    // visited: in a cycle it is its own transitive consumer.
    std::unordered_set<std::string_view> visited(direct.begin(), direct.end());
    std::deque<std::string_view> queue(direct.begin(), direct.end());
    std::vector<std::string_view> transitive;
    while (!queue.empty()) {
        const std::string_view file_in_walk = queue.front();
        queue.pop_front();
        for (const std::string_view importer : importers_of(index, file_in_walk)) {
            if (!visited.insert(importer).second) continue;
            queue.push_back(importer);
            transitive.push_back(importer);
        }
    }

    return {{"direct_consumers", {{"count", direct.size()}, {"files", first_paths(direct, direct_listed)}}},
            {"file", file},
            {"project", project},
            {"risk_level", risk_level(direct.size(), transitive.size())},
            {"safe_to_delete", direct.empty()},
            {"transitive_consumers",
             {{"count", transitive.size()}, {"files", first_paths(transitive, transitive_listed)}}}};
}

ToolAnswer run_impact(CorvaneServer& server, const ImpactParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    auto resolved = resolve_file_in_snapshot(server, found.root, found.snapshot, params.file, params.force_no_git);
    if (resolved.index() == 1) return ToolAnswer::failure("Error: " + std::get<1>(resolved));
    const ResolvedFile& target = std::get<0>(resolved);
    return pretty_json_text(impact_document(target.snapshot->edges, target.path, params.file, found.project));
}

}  // namespace corv::mcp
