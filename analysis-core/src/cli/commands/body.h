// `corv body <symbol>`: the bounded source of a symbol's definition, found
// through where-symbol on the current directory's snapshot.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

// Exit 0 for one body (text) or any body (JSON); 1 when none is found, or
// in text when several are and the user must choose.
Exit run_body_command(const BodyCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
