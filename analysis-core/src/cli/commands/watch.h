// `corv scan --watch` and `corv watch`: the options of a watching scan, the
// chosen surface (foreground; detached with a log; with the language server,
// the MCP server over HTTP, or the live report beside it), then the watch
// lock and loop. A companion that cannot start is left out with a message.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_scan_watch(const ScanCommand& command, const GlobalFlags& globals);
Exit run_watch_command(const WatchCommand& command, const GlobalFlags& globals);

}  // namespace corv::cli
