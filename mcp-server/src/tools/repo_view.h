// The `repo-view` tool: the repository overview of artifacts/repo_view.h
// over the session's cached snapshot of the project.
#pragma once

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_repo_view(CorvaneServer& server, const ForAiParams& params);

}  // namespace corv::mcp
