// `corv crowd`: the crowd around a pattern, or the crowds detected from
// frequent name words, over the snapshot of the first root; text or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_crowd_command(const CrowdCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
