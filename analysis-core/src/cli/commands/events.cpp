/*
 * Resolves one root's snapshot, selects its event bridges by the ghost, orphan and race options,
 * and writes them to stdout as text or JSON. Progress is ended on both the failure and the success
 * path before the command returns.
 */
#include "cli/commands/events.h"

#include <fmt/format.h>

#include <string>

#include "cli/commands/snapshot_frame.h"
#include "common/json/writer.h"
#include "findings/event_bridges/event_listing.h"
#include "platform/stdio.h"
#include "snapshot/json_writer.h"

namespace corv::cli {

Exit run_events_command(const EventsCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing event flow...");
    // Only the first path is used, and the current directory when none is given.
    const std::string root = command.paths.empty() ? std::string(".") : command.paths.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    // Counts the bridges before selection, so the number can exceed what is listed.
    finish_handler_progress(progress, fmt::format("Found {} event bridge(s)", snapshot->event_bridges.size()));
    const std::vector<snapshot::EventBridge> bridges = analyzer::findings::select_event_bridges(
        snapshot->event_bridges, {.ghosts = command.ghosts, .orphans = command.orphans, .races = command.races});
    if (!flags.json) {
        platform::write_stdout(analyzer::findings::event_bridges_text(bridges, command.fe_sync));
        return Exit{0};
    }
    std::string text;
    json::Writer writer(text);
    // Serialized into a string first, so a failure leaves stdout without half a document.
    if (Result<void> written = snapshot::write_event_bridge_json(bridges, writer); !written) {
        platform::write_stderr("[corv][error] Failed to serialize events: " + render_display(written.error()) + "\n");
        return Exit{1};
    }
    platform::write_stdout(text + "\n");
    return Exit{0};
}

}  // namespace corv::cli
