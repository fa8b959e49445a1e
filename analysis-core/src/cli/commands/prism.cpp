/*
 * Turns the command's options into one request, has the session compose and score the framings,
 * and prints the report. The run gives back either a failure, which names the task it stopped at,
 * or a whole report, so no partial score is printed.
 */
#include "cli/commands/prism.h"

#include <filesystem>
#include <system_error>
#include <variant>

#include "cli/scan_config_from_options.h"
#include "findings/prism/prism_score.h"
#include "platform/stdio.h"
#include "scan/root_scan_settings.h"
#include "session/prism_run.h"

namespace corv::cli {

namespace findings = analyzer::findings;

namespace {

// Falls back to the text as typed when the path cannot be resolved, for instance because it does
// not exist, and reports nothing here.
std::string canonical_root(const std::string& project) {
    std::error_code error;
    const std::filesystem::path canonical = std::filesystem::canonical(project, error);
    return error ? project : canonical.string();
}

}  // namespace

Exit run_prism_command(const PrismCommand& command, const GlobalFlags& flags) {
    const session::PrismRequest request{
        .root = canonical_root(command.project.value_or(".")),
        .tasks = command.tasks,
        .sorrel_project = command.sorrel_project,
        .use_sorrel = command.use_sorrel,
        .limit = command.limit,
    };
    // Holds `flags` by reference, so it must not be kept beyond this call.
    const auto config_for_root = [&flags](const std::string& first) {
        return analyzer::plain_scan_config(first, flags.verbose, stderr_notices());
    };
    const auto run = session::run_prism_framings(request, {config_for_root, {.quiet = true}});
    if (const auto* failure = std::get_if<session::PrismFramingFailure>(&run)) {
        platform::write_stderr("[corv][prism] failed to compose context for '" + failure->task +
                               "': " + session::render_task_pack_error(failure->error) + "\n");
        return Exit{1};
    }
    // Sound only after the failure case has returned above; `std::get` throws on any other
    // alternative.
    const findings::PrismReport& report = std::get<findings::PrismReport>(run);
    // The global and the command's own JSON flag have the same effect.
    platform::write_stdout((flags.json || command.json ? findings::render_prism_report_json(report, json::Style::pretty)
                                                        : findings::render_prism_score_markdown(report)) +
                           "\n");
    return Exit{0};
}

}  // namespace corv::cli
