// `corv twins`: dead parrots, exact twins, route twins and barrel chaos over
// the snapshot of one root, with the user's suppressions and the detected
// web frameworks' conventions applied; text or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_twins_command(const TwinsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
