// `corv pipelines`: the pipeline summary (events, commands, ordering risks)
// of one root's snapshot, as six counting lines or as the whole JSON
// document.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_pipelines_command(const PipelinesCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
