// `corv health`: the quick structural check of one snapshot: counts of
// strict cycles, dead exports and exact-twin groups, the worst files and
// symbols, and what the summary leaves out. Text or JSON; no score.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_health_command(const HealthCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
