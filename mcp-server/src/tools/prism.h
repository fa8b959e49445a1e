// The `prism` tool: how smeared one concept is across a project, from the
// context packs of two or more phrasings of it, as the prism report on one
// line. The packs find or build the project's snapshot themselves (the
// library's own staleness rules); the server's cache is not used.
#pragma once

#include <string>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_prism(CorvaneServer& server, const PrismParams& params);

}  // namespace corv::mcp
