/*
 * Works out what depends on one file and how risky a change to it would be. The request passes the
 * guard and cache step, then file resolution, and the resolved path goes into the impact analysis
 * together with the snapshot it came with. The document gives full counts beside shortened file
 * lists, so the number of affected files must be read from `count`, not from the length of
 * `files`.
 */
#include "mcp-server/src/tools/impact.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "findings/impact/impact.h"

#include "mcp-server/src/cache/file_resolution.h"
#include "mcp-server/src/tools/project_snapshot.h"

namespace corv::mcp {

namespace {

using nlohmann::json;

constexpr std::size_t direct_listed = 20;
constexpr std::size_t transitive_listed = 10;

// Keeps the order of the analysis. The bound is the smaller of the two sizes, so 3 entries with a
// count of 20 list 3, and no entries give an empty array rather than null.
json first_paths(const std::vector<analyzer::findings::ImpactEntry>& entries, std::size_t count) {
    json listed = json::array();
    for (std::size_t i = 0; i < std::min(count, entries.size()); ++i) listed.push_back(entries[i].file);
    return listed;
}

// The order of the tests decides: 2 direct and 1 transitive is high, because a transitive consumer
// outweighs a small direct count. Without transitive ones, 1 to 3 is low, 4 to 10 medium and 11
// high.
std::string risk_level(std::size_t direct, std::size_t transitive) {
    if (direct == 0) return "none";
    if (transitive > 0 || direct > 10) return "high";
    return direct <= 3 ? "low" : "medium";
}

}  // namespace

json impact_document(const snapshot::Snapshot& snapshot, const std::string& target, const std::string& file,
                     const std::string& project) {
    const analyzer::findings::ImpactResult found =
        analyzer::findings::analyze_impact(snapshot, target, std::nullopt, analyzer::findings::ImpactChains::left_out);
    const std::vector<analyzer::findings::ImpactEntry>& direct = found.direct_consumers;
    const std::vector<analyzer::findings::ImpactEntry>& transitive = found.transitive_consumers;
    json document{{"direct_consumers", {{"count", direct.size()}, {"files", first_paths(direct, direct_listed)}}},
                  {"file", file},
                  {"project", project},
                  {"risk_level", risk_level(direct.size(), transitive.size())},
                  {"safe_to_delete", found.total_affected == 0 && !found.dependents_unknown},
                  {"transitive_consumers",
                   {{"count", transitive.size()}, {"files", first_paths(transitive, transitive_listed)}}}};
    // The key is present only when the dependents are unknown; `safe_to_delete` is then false even
    // if no consumer was found.
    if (found.dependents_unknown) document["reason"] = found.dependents_unknown->text;
    return document;
}

ToolAnswer run_impact(CorvaneServer& server, const ImpactParams& params) {
    auto frame = project_snapshot(server, params.project, params.force_no_git);
    if (auto* failure = std::get_if<ToolAnswer>(&frame)) return std::move(*failure);
    const auto& found = std::get<ProjectSnapshot>(frame);
    auto resolved = resolve_file_in_snapshot(server, found.root, found.snapshot, params.file, params.force_no_git);
    if (resolved.index() == 1) return ToolAnswer::failure("Error: " + std::get<1>(resolved));
    const ResolvedFile& target = std::get<0>(resolved);
    return pretty_json_text(impact_document(*target.snapshot, target.path, params.file, found.project));
}

}  // namespace corv::mcp
