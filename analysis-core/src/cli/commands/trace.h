// `corv trace <handler>`: the command bridges of one root's snapshot whose
// name holds the handler text, with where each is handled and called.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_trace_command(const TraceCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
