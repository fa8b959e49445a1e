/*
 * Runs the layout finder on one root and prints its items, with progress shown meanwhile; no
 * snapshot is loaded.
 */
#include "cli/commands/layoutmap.h"

#include <filesystem>
#include <fmt/format.h>

#include "cli/commands/snapshot_frame.h"
#include "findings/layoutmap/finder.h"
#include "findings/layoutmap/renderer.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace layoutmap = findings::layoutmap;

Exit run_layoutmap_command(const LayoutmapCommand& command, const GlobalFlags& flags) {
    // The braces fill the fields by position, so this order must follow the declaration of
    // LayoutmapOptions.
    layoutmap::LayoutmapOptions options{command.exclude, command.min_zindex, command.zindex_only, command.sticky_only,
                                        command.grid_only};
    HandlerProgress progress = start_handler_progress(flags, "Analyzing CSS layout properties...");
    Result<std::vector<layoutmap::LayoutItem>> items =
        layoutmap::run_layoutmap(std::filesystem::path(command.root.value_or(".")), options);
    // The spinner is cleared first so that the error gets a line of its own.
    if (!items) {
        if (progress.spinner) progress.spinner->finish_and_clear();
        platform::write_stderr("[corv][error] " + items.error().message + "\n");
        return Exit{1};
    }
    // Finding nothing is no failure: the count is 0 and the status is still 0.
    finish_handler_progress(progress, fmt::format("Found {} layout findings", items->size()));
    platform::write_stdout(flags.json ? layoutmap::render_layout_json(*items)
                                      : layoutmap::render_layout_text(*items, options));
    return Exit{0};
}

}  // namespace corv::cli
