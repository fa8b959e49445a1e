/*
 * Turns one `corv commands` request into output: it resolves a snapshot for the root, picks the
 * command bridges the flags ask for, and prints them to stdout as text or JSON. The progress
 * started first is closed either by report_snapshot_failure or by finish_handler_progress, so it
 * has ended before the result is written. A selection that comes out empty still exits 0; only a
 * snapshot or serialization failure gives 1.
 */
#include "cli/commands/commands.h"

#include <fmt/format.h>

#include <string>

#include "cli/commands/snapshot_frame.h"
#include "common/json/writer.h"
#include "findings/command_bridges/bridge_listing.h"
#include "platform/stdio.h"
#include "snapshot/json_writer.h"

namespace corv::cli {

Exit run_commands_command(const CommandsCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing Tauri commands...");
    // Only the first path counts; without one the current directory is the root.
    const std::string root = command.paths.empty() ? std::string(".") : command.paths.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const analyzer::findings::SelectedBridges selected =
        analyzer::findings::select_command_bridges(snapshot->command_bridges, {.name = command.name,
                                                                               .missing_only = command.missing_only,
                                                                               .unused_only = command.unused_only,
                                                                               .limit = command.limit});
    const std::size_t shown = selected.bridges.size();
    // With 10 bridges kept and before_limit at 25 the line reads "Showing 10 of 25"; when the
    // limit cuts nothing it reads "Found 10".
    finish_handler_progress(progress, shown < selected.before_limit ? fmt::format("Showing {} of {} command bridge(s)",
                                                                                  shown, selected.before_limit)
                                                                    : fmt::format("Found {} command bridge(s)", shown));
    if (!flags.json) {
        platform::write_stdout(analyzer::findings::command_bridges_text(
            selected.bridges, analyzer::findings::DynamicInvokes(snapshot->files)));
        return Exit{0};
    }
    std::string text;
    json::Writer writer(text);
    // The records collect in `text` and are printed only after success, so a failure leaves no
    // partial JSON on stdout.
    if (Result<void> written = snapshot::write_command_bridge_json(selected.bridges, writer); !written) {
        platform::write_stderr("[corv][error] Failed to serialize command bridges: " + render_display(written.error()) +
                               "\n");
        return Exit{1};
    }
    platform::write_stdout(text + "\n");
    return Exit{0};
}

}  // namespace corv::cli
