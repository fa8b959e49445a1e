// The `repo-view` tool: the repository overview of artifacts/repo_view.h
// over the session's cached snapshot of the project.
#pragma once

#include <string>

#include "mcp-server/src/catalogue/params.h"

namespace corv::mcp {

class CorvaneServer;

std::string run_repo_view(CorvaneServer& server, const ForAiParams& params);

}  // namespace corv::mcp
