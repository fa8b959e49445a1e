// `corv dead`: the exports that nothing imports, from the snapshot of the
// given roots, listed as text or JSON up to a limit.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_dead_command(const DeadCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
