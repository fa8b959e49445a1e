// `corv repo-view [PROJECT]`: the repository overview for agents, the same
// document the MCP `repo-view` tool gives, answered from the project's
// snapshot after the usual freshness test (a scan only when that test asks
// for one). Pretty JSON on stdout.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_repo_view_command(const RepoViewCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
