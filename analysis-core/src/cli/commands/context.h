// `corv context`: the pack of what an agent should know before touching the
// repository, a file, a scope or a task, printed as the pill, the full
// Markdown pack or JSON; the context atlas is kept current on the way.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_context_command(const ContextCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
