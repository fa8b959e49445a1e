// `corv routes`: the HTTP routes the analysers found in one root's snapshot,
// filtered by framework and path text, sorted by framework then path, as a
// list or as JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_routes_command(const RoutesCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
