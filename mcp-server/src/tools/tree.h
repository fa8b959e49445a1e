// The `tree` tool: the shape of a project from its snapshot's file records:
// totals, the path prefixes (down to `depth` components) with the most lines
// and the largest files.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_tree(CorvaneServer& server, const TreeParams& params);

// The tree document of a snapshot's files (the tool's answer without the
// project guard and the cache).
nlohmann::json tree_document(const std::vector<snapshot::FileAnalysis>& files, const std::string& project,
                             std::uint64_t depth, std::uint64_t loc_threshold);

}  // namespace corv::mcp
