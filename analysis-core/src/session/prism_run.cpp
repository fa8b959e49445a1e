/*
 * Turns each task of a request into context options, has a caller-supplied callback compose the
 * pack, and scores the facts drawn from the packs. The two public runs share that loop and differ
 * only in the callback: one leaves the snapshot to the pack builder each time, the other keeps one
 * across calls.
 */
#include "session/prism_run.h"

#include <algorithm>

#include "findings/context/request_targets.h"
#include "findings/prism/prism_pack_facts.h"
#include "session/task_context_pack.h"

namespace corv::session {

namespace findings = analyzer::findings;

namespace {

findings::ContextOptions framing_request(const PrismRequest& request, const std::string& task) {
    findings::ContextOptions options;
    options.task = task;
    options.project = request.root;
    if (request.sorrel_project && !request.sorrel_project->empty()) options.sorrel_project = request.sorrel_project;
    // Both flags come from the one setting, so they can't contradict each other.
    options.with_sorrel = request.use_sorrel;
    options.no_sorrel = !request.use_sorrel;
    options.json = true;
    return options;
}

// Scores the packs `pack_of` composes, one per framing in order; the first
// failure ends the run.
template <class PackOf>
std::variant<findings::PrismReport, PrismFramingFailure> score_framings(const PrismRequest& request, PackOf pack_of) {
    // Entry i belongs to task i; only the facts outlive an iteration, not the pack.
    std::vector<findings::PrismPackFacts> facts;
    for (const std::string& task : request.tasks) {
        std::variant<findings::ContextPack, TaskPackError> pack = pack_of(framing_request(request, task));
        if (auto* error = std::get_if<TaskPackError>(&pack)) return PrismFramingFailure{task, std::move(*error)};
        facts.push_back(findings::prism_pack_facts(std::get<findings::ContextPack>(pack)));
    }
    // A limit of 0 becomes 1, while 8 stays 8.
    return findings::score_prism(request.root, request.tasks, facts, std::max<std::uint64_t>(request.limit, 1));
}

}  // namespace

std::variant<findings::PrismReport, PrismFramingFailure> run_prism_framings(const PrismRequest& request,
                                                                           const Rescan& rescan) {
    return score_framings(request, [&](findings::ContextOptions options) {
        return build_task_context_pack(std::move(options), request.root, {}, rescan);
    });
}

std::variant<findings::PrismReport, PrismFramingFailure> run_prism_framings_on_one_snapshot(
    const PrismRequest& request, const Rescan& rescan) {
    // Declared outside the callback so that it survives from one framing to the next.
    std::optional<snapshot::Snapshot> loaded;
    return score_framings(request, [&](findings::ContextOptions options) -> std::variant<findings::ContextPack, TaskPackError> {
        // Fetching inside the callback ties a failure to the first task; with no tasks, no
        // snapshot is sought or scanned.
        if (!loaded) {
            // The default flags leave scanning allowed. The options are read here, before the move
            // below.
            PackSnapshot<snapshot::Snapshot> snapshot = obtain_context_snapshot(
                findings::context_project_root(options), {std::filesystem::path(request.root)}, {}, rescan);
            if (auto* error = std::get_if<TaskPackError>(&snapshot)) return std::move(*error);
            loaded = std::move(std::get<snapshot::Snapshot>(snapshot));
        }
        return build_task_context_pack_on(std::move(options), request.root, *loaded);
    });
}

}  // namespace corv::session
