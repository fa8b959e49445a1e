// `corv sniff` (deprecated for `corv findings`, and says so on every run):
// exact twins, dead parrots and crowds over the snapshot of one root, a
// capped text summary or the full JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_sniff_command(const SniffCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
