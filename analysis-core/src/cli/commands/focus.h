// `corv focus <dir>`: a directory as one unit (its files, what they import
// from outside, who imports them), from the snapshot of one root.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_focus_command(const FocusCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
