// `corv commands`: the command bridges of one root's snapshot, optionally
// only the missing or unused ones, as a listing or as JSON records.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_commands_command(const CommandsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
