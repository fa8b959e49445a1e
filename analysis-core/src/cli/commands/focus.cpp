/*
 * Loads the snapshot of one root, gathers the files around the target directory with their
 * dependencies and consumers, and prints the result as JSON or text. A snapshot that can't be
 * resolved and a directory with no result both end with exit code 1 and nothing on stdout from
 * here. The progress display is finished before the result is written.
 */
#include "cli/commands/focus.h"

#include <fmt/format.h>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "findings/focus/focus.h"
#include "findings/focus/focus_render.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// The focus depth when --depth is not given.
constexpr std::uint64_t kDefaultFocusDepth = 2;

void report_empty_directory(HandlerProgress& progress, const std::string& target) {
    const std::string shown = output::visible(target);
    // With a spinner the failure is one short line that also ends the spinner. Without one, the
    // longer message with possible causes goes to stderr.
    if (progress.spinner) {
        finish_handler_progress_with_error(progress, "No files found in directory '" + shown + "'");
        return;
    }
    platform::write_stderr("\nNo files found in directory '" + shown +
                           "'.\n\n"
                           "   Possible causes:\n"
                           "   - Directory path is incorrect\n"
                           "   - Directory was added after last snapshot (run `corvane` to update)\n"
                           "   - All files in directory are excluded by .gitignore\n");
}

}  // namespace

Exit run_focus_command(const FocusCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing directory...");
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(command.root.value_or("."), flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    std::optional<analyzer::findings::FocusResult> focus = analyzer::findings::gather_core_deps_consumers(
        *snapshot, command.target, command.max_depth.value_or(kDefaultFocusDepth), command.consumers);
    // The snapshot is given up before the result is tested, so this covers both outcomes. Nothing
    // below may read the snapshot again.
    memory::leave_to_exit(std::move(*snapshot));
    if (!focus) {
        report_empty_directory(progress, command.target);
        return Exit{1};
    }
    finish_handler_progress(progress, fmt::format("Found {} files in {}", focus->stats.core_files,
                                                  output::visible(command.target)));
    // The JSON text gets its newline here, while the text rendering is written exactly as the
    // renderer returns it.
    platform::write_stdout(flags.json ? json::value_to_text(analyzer::findings::focus_to_json(*focus)) + "\n"
                                      : analyzer::findings::render_focus_text(*focus));
    return Exit{0};
}

}  // namespace corv::cli
