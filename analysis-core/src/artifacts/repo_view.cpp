/*
 * Builds the overview document in two stages. The costlier parts run first as indexed tasks, each
 * leaving its result in a local variable of its own; once they are done, the calling thread
 * derives the short lists and totals and assembles the JSON. The counts cover everything found,
 * while the lists of hubs and removable exports are cut to the limits below.
 */
#include "artifacts/repo_view.h"

#include <functional>
#include <vector>

#include "artifacts/atlas_freshness.h"
#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dependents/importer_ranking.h"
#include "findings/health/structural_passes.h"
#include "snapshot/snapshot_identity.h"

namespace corv::analyzer {

namespace {

constexpr std::size_t top_hub_count = 5;
constexpr std::size_t quick_win_count = 3;

}  // namespace

nlohmann::json repo_view_document(const snapshot::Snapshot& snapshot, const std::filesystem::path& project) {
    // The passes, the atlas state and the identity (with its git inquiries)
    // only read the snapshot: they run side by side.
    std::vector<findings::DeadExport> dead;
    // Each task writes one of these variables and no other task touches it, so they need no lock.
    // The tasks hold them by reference and they are read right after the run, so every task must
    // have finished by then.
    std::uint64_t cycles = 0;
    std::size_t twins = 0;
    nlohmann::json atlas;
    nlohmann::json identity;
    const std::vector<std::function<void()>> parts{
        [&] { dead = findings::high_confidence_dead_exports(snapshot, project); },
        // Every strict cycle found, counted as `corv cycles` counts them.
        [&] { cycles = findings::find_classified_cycles(snapshot.edges).counts.total(); },
        [&] { twins = findings::project_exact_twins(snapshot, project).size(); },
        [&] { atlas = atlas_freshness_json(project); },
        [&] { identity = snapshot::snapshot_identity_json(snapshot::build_snapshot_identity(snapshot, project)); },
    };
    concurrency::run_indexed_tasks(parts.size(), 0, [&](std::size_t at) {
        parts[at]();
        return true;
    });

    nlohmann::json dead_to_remove = nlohmann::json::array();
    std::size_t high_confidence = 0;
    for (const auto& record : dead) {
        // Only `very-high` records count as high confidence, but the total takes in all of them.
        // With 10 records, 4 of them `very-high`, the document says 4 and 10 and lists the first 3
        // for removal.
        if (record.confidence != "very-high") continue;
        ++high_confidence;
        if (dead_to_remove.size() < quick_win_count) {
            dead_to_remove.push_back({{"file", record.file}, {"symbol", record.symbol}});
        }
    }
    nlohmann::json top_hubs = nlohmann::json::array();
    auto hubs = findings::rank_by_direct_importers(snapshot.edges);
    // The size check matters: resizing a shorter list would pad it with blank hubs.
    if (hubs.size() > top_hub_count) hubs.resize(top_hub_count);
    for (const auto& hub : hubs) top_hubs.push_back({{"file", hub.name}, {"importers", hub.count}});
    std::uint64_t total_loc = 0;
    for (const auto& file : snapshot.files) total_loc += file.loc;

    // In these nested braces, a list made up only of pairs that start with a string becomes a JSON
    // object; the plain strings of `next_steps` stay an array.
    return {{"context_atlas", std::move(atlas)},
            {"health",
             {{"cycles", cycles},
              {"dead_exports", {{"high_confidence", high_confidence}, {"total", dead.size()}}},
              {"twins", twins}}},
            {"next_steps",
             {"slice(file) - before modifying any file", "find(name) - before creating anything new",
              "impact(file) - before deleting or major refactor", "follow(all) - pursue signals before commits"}},
            {"project", paths::from_native(project)},
            {"quick_wins", {{"dead_to_remove", std::move(dead_to_remove)}}},
            {"snapshot", std::move(identity)},
            {"summary",
             {{"edges", snapshot.edges.size()},
              {"files", snapshot.files.size()},
              {"languages", snapshot.metadata.languages},
              {"total_loc", total_loc}}},
            {"top_hubs", std::move(top_hubs)}};
}

}  // namespace corv::analyzer
