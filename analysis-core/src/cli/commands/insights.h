// `corv insights`: the short observations about one root's snapshot (binding
// pairs across languages, huge files, many duplicate exports, many re-export
// cascades, missing Tauri handlers), as a list or as JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_insights_command(const InsightsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
