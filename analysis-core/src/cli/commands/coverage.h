// `corv coverage`: the structural test-coverage gaps and/or the coverage
// report of the first root's snapshot, filtered by kind and severity, as
// text or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_coverage_command(const CoverageCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
