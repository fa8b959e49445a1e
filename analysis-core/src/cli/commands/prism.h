// `corv prism`: one task pack per framing, all from one snapshot load, and
// the score of how the framings overlap, as Markdown or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_prism_command(const PrismCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
