// `corv findings` and `corv findings --summary`: the findings payload of a
// fresh scan (no cache read or written) as pretty JSON on stdout, whatever
// output format was asked for.
#pragma once

#include <string>
#include <vector>

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

CliEnd run_findings_command(const std::vector<std::string>& roots, const CliOptions& options, bool summary);

}  // namespace corv::cli
