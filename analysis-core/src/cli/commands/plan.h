// `corv plan [dirs...]`: the architecture refactor plan of each target
// directory, printed as Markdown or JSON, or written as a shell script, or
// all three written as files.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_plan_command(const PlanCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
