// The `impact` tool: what imports a file directly, what reaches it through a
// chain of imports (the files and counts of `corv impact`), a coarse risk
// level and whether deleting it is safe, with the reason when the graph
// cannot tell.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_impact(CorvaneServer& server, const ImpactParams& params);

// The answer for `target` (a path as the snapshot stores it); `file` is
// echoed as asked.
nlohmann::json impact_document(const snapshot::Snapshot& snapshot, const std::string& target,
                               const std::string& file, const std::string& project);

}  // namespace corv::mcp
