// `corv diff --auto-scan-base --since <rev>`: the repository as it was at a
// git revision against the current working tree, without a snapshot of the
// revision: the revision's commit is checked out into a temporary worktree,
// scanned, compared with the current tree's snapshot, and the worktree is
// removed again (also on failure and on SIGINT, SIGTERM, SIGHUP). The text
// report caps its sections.
#pragma once

#include <string_view>

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_auto_scanned_diff(std::string_view since, bool jsonl, const GlobalFlags& flags);

}  // namespace corv::cli
