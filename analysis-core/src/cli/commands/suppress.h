// `corv suppress`: add, list, remove or clear the reviewed findings recorded
// in `<dir>/.corvane/suppressions.toml` (dir: `--path`, else "."); with
// `json` the answer is one JSON document on stdout.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_suppress_command(const SuppressCommand& command, bool json);

}  // namespace corv::cli
