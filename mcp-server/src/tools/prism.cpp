/*
 * Runs several phrasings of a task over one snapshot and returns the combined report as compact
 * JSON. The checks come before the costly work: first the number of phrasings, then the project
 * guard, then the run itself. A failure at any of these steps becomes a JSON error document with
 * the failure flag set.
 */
#include "mcp-server/src/tools/prism.h"

#include <system_error>

#include "common/json/writer.h"
#include "mcp-server/src/entry/logging.h"
#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/tools/error_documents.h"
#include "scan/root_scan_settings.h"
#include "session/prism_run.h"

namespace corv::mcp {

ToolAnswer run_prism(CorvaneServer&, const PrismParams& params) {
    if (params.task.size() < 2) {
        return ToolAnswer::failure(
            message_error_json("prism requires at least two task framings; pass task=[\"a\", \"b\"]"));
    }
    auto guarded = resolve_project_path(params.project, params.force_no_git);
    if (auto* refused = std::get_if<GuardError>(&guarded)) return ToolAnswer::failure(error_json(*refused));
    const auto& project = std::get<std::filesystem::path>(guarded);
    std::error_code error;
    // The error-code overload does not throw; if the path cannot be made canonical, the guarded
    // path is used as it is.
    const std::filesystem::path canonical = std::filesystem::canonical(project, error);

    // `no_sorrel` wins over `with_sorrel`: with both set, `use_sorrel` is false.
    const session::PrismRequest request{
        .root = (error ? project : canonical).string(),
        .tasks = params.task,
        .sorrel_project = params.sorrel_project,
        .use_sorrel = params.with_sorrel && !params.no_sorrel,
        .limit = params.limit,
    };
    // Notices go to the log, so the answer holds the report alone. The line is passed as an
    // argument, not as the format, so braces in it are harmless.
    const auto notices = [](const std::string& line) { main_log().info("{}", line); };
    const auto config_for_root = [&notices](const std::string& first) {
        return analyzer::plain_scan_config(first, false, notices);
    };
    const auto run = session::run_prism_framings_on_one_snapshot(request, {config_for_root, {.quiet = true}});
    if (const auto* failure = std::get_if<session::PrismFramingFailure>(&run)) {
        return ToolAnswer::failure(message_error_json("failed to compose context for '" + failure->task +
                                                      "': " + session::render_task_pack_error(failure->error)));
    }
    return analyzer::findings::render_prism_report_json(std::get<analyzer::findings::PrismReport>(run),
                                                        json::Style::compact);
}

}  // namespace corv::mcp
