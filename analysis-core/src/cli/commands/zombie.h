// `corv zombie` (deprecated): dead exports, orphan files and shadow exports
// of one snapshot in one report, as text or JSON; exit 0 whatever it finds.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_zombie_command(const ZombieCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
