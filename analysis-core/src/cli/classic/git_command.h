// The `git` family of the older flag set: `compare` compares two commits;
// `blame`, `history` and `when-introduced` are announced with a fixed notice.
// They work in the repository that contains the current directory.
#pragma once

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

CliEnd run_git_command(const GitSubcommand& sub);

}  // namespace corv::cli
