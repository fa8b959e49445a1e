// `corv suppressions [ROOT]`: the silencers left in a repository's source,
// as counts per kind, a list of chosen kinds, or JSON. Reads the files
// directly, without a snapshot.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_suppressions_command(const SuppressionsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
