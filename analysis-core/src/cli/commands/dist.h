// `corv dist --src <dir> --source-map <file or dir>...`: which exports of the
// source directory never reach a shipped chunk, ship only on the start-up
// path or are lazy in name only, as a summary or JSON (optionally also
// written to `--report`), carried into the project's report artifacts.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"
#include "cli/parse/history_commands.h"

namespace corv::cli {

Exit run_dist_command(const DistCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
