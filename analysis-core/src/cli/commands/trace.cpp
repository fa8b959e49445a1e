/*
 * Loads the snapshot of the first root, or of the current directory when none is given, selects
 * the command bridges that match the handler and prints them as JSON or text. A snapshot failure
 * ends with status 1, while a handler without a match still ends with status 0.
 */
#include "cli/commands/trace.h"

#include <string>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "findings/command_bridges/bridge_trace.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

Exit run_trace_command(const TraceCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress =
        start_handler_progress(flags, "Tracing handler '" + output::visible(command.handler) + "'...");
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const std::vector<snapshot::CommandBridge> matches =
        analyzer::findings::trace_command_bridges(snapshot->command_bridges, command.handler);
    finish_handler_progress(progress, "Trace complete");
    // The text form also receives the full bridge list, not just the matches; JSON gets the
    // matches alone.
    platform::write_stdout(
        flags.json ? analyzer::findings::bridge_trace_json(command.handler, matches)
                   : analyzer::findings::bridge_trace_text(command.handler, matches, snapshot->command_bridges));
    return Exit{0};
}

}  // namespace corv::cli
