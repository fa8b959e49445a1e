// `corv layoutmap`: the layout declarations of the style sheets (and one-line
// styled templates) under `--root`, read straight from the files without a
// snapshot, printed as text or JSON. The finding and the rendering live in
// findings/layoutmap; this handler only wires options, progress and output.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

// Exit 0, or 1 with an error line when the root is missing or no directory.
Exit run_layoutmap_command(const LayoutmapCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
