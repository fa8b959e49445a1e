// The jq query mode (`corv '<filter>' [-r] [-c] [-e] ...`): the snapshot of
// the current directory's project, or the file named by --snapshot, run
// through the filter; each output on its own line of stdout.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_jq_query(const JqCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
