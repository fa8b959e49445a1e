/*
 * Scores each file by its imports, importers, commands and exports, and returns the highest
 * scorers as hub entries, best first.
 */
#include "artifacts/agent_report/hub_files.h"

#include <algorithm>
#include <string>

#include "findings/dependents/direct_importers.h"
#include "output/shell_visible_quote.h"

namespace corv::analyzer {

namespace {

// A score equal to this still qualifies.
constexpr std::uint64_t kMinHubScore = 6;
constexpr std::size_t kHubFiles = 10;

struct Scored {
    reports::HubFile hub;
    std::uint64_t score = 0;
};

}  // namespace

std::vector<reports::HubFile> build_hub_files(const std::vector<snapshot::FileAnalysis>& files,
                                              const std::vector<snapshot::GraphEdge>& edges) {
    const findings::DirectImporters importers(edges);
    std::vector<Scored> scored;
    scored.reserve(files.size());
    for (const snapshot::FileAnalysis& file : files) {
        reports::HubFile hub{.path = file.path,
                             .loc = file.loc,
                             .imports_count = file.imports.size(),
                             .exports_count = file.exports.size(),
                             .importers_count = importers.count(file.path),
                             .commands_count = file.command_calls.size() + file.command_handlers.size(),
                             .slice_cmd = "corv slice " + output::bash_word(file.path) + " --json"};
        // Importers weigh most. A file with 2 imports, 1 importer, 1 export and no commands scores
        // 2 + 3 + 2 = 7 and qualifies; one with 5 imports and nothing else scores 5 and does not.
        const std::uint64_t score =
            hub.imports_count + 3 * hub.importers_count + 2 * (hub.commands_count + hub.exports_count);
        scored.push_back({std::move(hub), score});
    }
    // The stable sort leaves files with equal scores in their input order, so ties at the cutoff
    // resolve the same way for the same input.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) { return a.score > b.score; });
    std::vector<reports::HubFile> hubs;
    for (Scored& candidate : scored) {
        // Stopping at the first low score relies on the descending order: what follows cannot
        // score higher.
        if (hubs.size() == kHubFiles || candidate.score < kMinHubScore) break;
        hubs.push_back(std::move(candidate.hub));
    }
    return hubs;
}

}  // namespace corv::analyzer
