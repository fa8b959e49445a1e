// `corv tagmap <keyword>`: the footprint of one keyword in the snapshot of
// the first root (files, facts, crowd, dead exports); text or JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_tagmap_command(const TagmapCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
