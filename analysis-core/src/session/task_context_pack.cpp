/*
 * Builds a context pack for one task in two stages: a snapshot is obtained, then the pack is
 * filled from it, with outside memory records fetched in between when the request wants them. The
 * request's memory_step supplies the deadline both for the client and for the later probe. Missing
 * memory does not fail the build; it ends in at most one notice on stderr.
 */
#include "session/task_context_pack.h"

#include <memory>

#include "findings/context/memory_slice.h"
#include "findings/context/pack_assembly.h"
#include "findings/context/request_targets.h"
#include "findings/context/sorrel_cli.h"
#include "findings/context/sorrel_client.h"
#include "findings/context/task_pack_assembly.h"
#include "platform/stdio.h"

namespace corv::session {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

std::variant<findings::ContextPack, TaskPackError> build_task_context_pack(findings::ContextOptions request,
                                                                          const fs::path& project_path,
                                                                          const ContextSnapshotFlags& flags,
                                                                          const Rescan& rescan) {
    // The project is filled in first because the snapshot call below dereferences it.
    if (!request.project) request.project = project_path.string();
    PackSnapshot<snapshot::Snapshot> snapshot = obtain_context_snapshot(
        findings::context_project_root(request), {fs::path(*request.project)}, flags, rescan);
    if (auto* error = std::get_if<TaskPackError>(&snapshot)) return std::move(*error);
    return build_task_context_pack_on(std::move(request), project_path, std::get<snapshot::Snapshot>(snapshot));
}

findings::ContextPack build_task_context_pack_on(findings::ContextOptions request, const fs::path& project_path,
                                                 const snapshot::Snapshot& loaded) {
    // Repeated here for callers that come with their own snapshot; after build_task_context_pack
    // the project is already set and this does nothing.
    if (!request.project) request.project = project_path.string();
    const bool wants_memory = request.with_sorrel && !request.no_sorrel;
    std::unique_ptr<findings::SorrelClient> client;
    if (wants_memory) {
        // memory_step is dereferenced on this path, so a request that wants memory must carry one.
        client = findings::sorrel_mcp_session(
            findings::ProjectScope{findings::ProjectScope::One{findings::resolve_context_project_path(request)}},
            request.memory_step->deadline());
    }
    findings::ContextPack pack = findings::new_context_pack(findings::context_project_identity(request));
    const fs::path root = findings::context_project_root(request);

    // The tool is asked only when the task points at some file.
    std::vector<findings::IntentRecord> intents;
    // No client, or no ranked target for the task, leaves intents empty, and the pack is still
    // filled from the snapshot.
    if (client && !findings::rank_task_targets(request.task.value_or(""), loaded).empty()) {
        intents = findings::fetch_sorrel_intents(*client, findings::context_memory_hours(),
                                                 findings::context_memory_fetch_limit());
    }
    findings::fill_task_pack(pack, request, loaded, root, intents);
    note_unavailable_memory(request, pack);
    return pack;
}

void note_unavailable_memory(const findings::ContextOptions& request, const findings::ContextPack& pack) {
    // Memory that was not asked for, or that did arrive, needs no notice, so the probe is skipped.
    if (!request.with_sorrel || request.no_sorrel || !pack.memory.entries.empty()) return;
    const findings::MemoryDeadline& deadline = request.memory_step->deadline();
    const findings::SorrelCliProbe probe = findings::probe_sorrel_cli(deadline);
    // Only a time-out and an unavailable tool print; with any other result the empty slice passes
    // silently.
    if (probe == findings::SorrelCliProbe::TimedOut) {
        platform::write_stderr("[corv][context] --with-sorrel requested but `sorrel` timed out after " +
                               deadline.waited() + "; memory slice empty\n");
    } else if (probe == findings::SorrelCliProbe::Unavailable) {
        platform::write_stderr(
            "[corv][context] --with-sorrel requested but `sorrel` binary unavailable; memory slice empty (install: "
            "cargo install sorrel, or set CORV_SORREL_BINARY)\n");
    }
}

}  // namespace corv::session
