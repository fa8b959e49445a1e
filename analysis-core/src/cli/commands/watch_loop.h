// The watch loop: keeps a repository's snapshot current while its files
// change. It watches the roots' directories (those the scan's walk enters),
// scans once, then for every debounced batch of changed files that the scan
// would list re-analyses just those files, patches and saves the snapshot
// (with the project's latest copies, as a scan does) and asks for a report
// render; every 50th batch, after lost events, and
// after a failed patch it scans fully instead. Writes under `.corvane/`
// never count as changes (the report child writes there).
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands/report_render.h"
#include "cli/options.h"
#include "common/error/result.h"

namespace corv::cli {

struct WatchContext {
    std::vector<std::string> roots;
    std::optional<std::vector<std::string>> extension_filter;  // none: every extension counts
    std::optional<std::filesystem::path> git_work_root;         // none: git is not asked
    std::chrono::milliseconds debounce{500};
    std::optional<ReportRenderHook> render_hook;
};

// Ends, with status 1, on a start-up failure (the watcher cannot be made,
// "Failed to watch ...", "Initial scan failed: ...", "Failed to load
// snapshot after initial scan: ...", printed after "[watch] Error: ") or when
// a root no longer exists ("[watch] root removed; exiting"); every other
// failure is printed and the loop goes on until the process ends.
std::uint32_t run_watch_loop(WatchContext& context, const CliOptions& options);

}  // namespace corv::cli
