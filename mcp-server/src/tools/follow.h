// The `follow` tool: structural signals pursued to an action each: dead
// exports with the modules that could consume them, import cycles with their
// weakest link, exact and route twins with a verdict, hotspot files with a
// risk band ("all" is these four), and the bridge scopes of follow_bridges.h.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_follow(CorvaneServer& server, const FollowParams& params);

// The `trails` object of the lower-cased `scope` (a trace scope needs a
// handler, which the caller has checked).
nlohmann::json follow_trails(const snapshot::Snapshot& snapshot, const std::filesystem::path& project,
                             const std::string& scope, const FollowParams& params);

}  // namespace corv::mcp
