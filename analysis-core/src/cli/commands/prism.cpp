#include "cli/commands/prism.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "cli/scan_config_from_options.h"
#include "findings/prism/prism_pack_facts.h"
#include "findings/prism/prism_score.h"
#include "platform/stdio.h"
#include "scan/root_scan_settings.h"
#include "session/task_context_pack.h"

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
    const auto config_for_root = [&flags](const std::string& first) {
        return analyzer::plain_scan_config(first, flags.verbose, stderr_notices());
    };
    const session::Rescan rescan{config_for_root, {.quiet = true}};
    std::vector<findings::PrismPackFacts> facts;
    for (const std::string& task : command.tasks) {
        // Each framing finds its snapshot anew: the first may have scanned.
        auto pack = session::build_task_context_pack(framing_request(command, task, root), root, {}, rescan);
        if (auto* error = std::get_if<session::TaskPackError>(&pack)) {
            platform::write_stderr("[corv][prism] failed to compose context for '" + task +
                                   "': " + session::render_task_pack_error(*error) + "\n");
            return Exit{1};
        }
        facts.push_back(findings::prism_pack_facts(std::get<findings::ContextPack>(pack)));
    }
    const findings::PrismReport report =
        findings::score_prism(root, command.tasks, facts, std::max<std::uint64_t>(command.limit, 1));
    platform::write_stdout((flags.json || command.json ? findings::render_prism_report_json(report)
                                                        : findings::render_prism_score_markdown(report)) +
                           "\n");
    return Exit{0};
}

}  // namespace corv::cli
