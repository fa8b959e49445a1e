// The dispatch frame: prints the notice of a rewritten former global flag,
// then runs the command's handler or answers with help, version or the
// options of the classic path.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

DispatchOutcome dispatch_command(const ParsedCommand& parsed);

}  // namespace corv::cli
