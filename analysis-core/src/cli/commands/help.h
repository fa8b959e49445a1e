// The `help` command and "-h"/"--help" with or without a command word.
#pragma once

#include "cli/outcome.h"
#include "cli/parse/help_command.h"

namespace corv::cli {

// Legacy help and the main help are answered by the entry; the full reference
// and a command's usage block are printed here.
DispatchOutcome run_help_command(const HelpCommand& command);

}  // namespace corv::cli
