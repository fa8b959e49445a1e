// `corv tree` (and the older `--tree`): each root's directory tree with line
// counts, as text, a top list, a plain file list, the build-artifact
// directories, JSON or JSON Lines.
#pragma once

#include <string>
#include <vector>

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

// `roots` are checked directories, canonical where possible. An invalid
// --match ends the command before any walk.
CliEnd run_tree_command(const CliOptions& options, const std::vector<std::string>& roots);

}  // namespace corv::cli
