#include "cli/commands/prism.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/commands/snapshot_frame.h"
#include "findings/context/request_targets.h"
#include "findings/context/task_pack_assembly.h"
#include "findings/prism/prism_pack_facts.h"
#include "findings/prism/prism_score.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace findings = analyzer::findings;

namespace {

std::string canonical_root(const std::string& project) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(project, error);
    return error ? project : canonical.string();
}

findings::ContextOptions framing_request(const PrismCommand& command, const std::string& task, const std::string& root) {
    findings::ContextOptions request;
    request.task = task;
    request.project = root;
    if (command.sorrel_project && !command.sorrel_project->empty()) request.sorrel_project = command.sorrel_project;
    request.with_sorrel = command.use_sorrel;
    request.no_sorrel = !command.use_sorrel;
    request.json = true;
    return request;
}

}  // namespace

Exit run_prism_command(const PrismCommand& command, const GlobalFlags& flags) {
    const std::string root = canonical_root(command.project.value_or("."));
    // Every framing's pack comes from this one load.
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        platform::write_stderr("[corv][prism] failed to compose context for '" + command.tasks.front() +
                               "': " + render_display(snapshot.error()) + "\n");
        return Exit{1};
    }
    findings::ProjectIdentity identity;
    identity.canonical_root = root;
    identity.commit = findings::context_git_head(root);
    std::vector<findings::PrismPackFacts> facts;
    for (const std::string& task : command.tasks) {
        findings::ContextPack pack = findings::new_context_pack(identity);
        findings::fill_task_pack(pack, framing_request(command, task, root), *snapshot, root, {});
        facts.push_back(findings::prism_pack_facts(pack));
    }
    const findings::PrismReport report =
        findings::score_prism(root, command.tasks, facts, std::max<std::uint64_t>(command.limit, 1));
    platform::write_stdout((flags.json || command.json ? findings::render_prism_report_json(report)
                                                        : findings::render_prism_score_markdown(report)) +
                           "\n");
    return Exit{0};
}

}  // namespace corv::cli
