// `corv impact <file>`: what imports a file, directly and through other
// importers, from the snapshot of the file's project; text or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_impact_command(const ImpactCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
