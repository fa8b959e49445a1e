// The first two steps of every snapshot tool: the project guard, then the
// session's cached snapshot of that project; and the last one, the answer
// as pretty JSON. Failures come back as the tool's failure answer.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "mcp-server/src/cache/shared_snapshots.h"
#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

class CorvaneServer;

struct ProjectSnapshot {
    std::filesystem::path root;  // canonical
    std::string project;         // the root as the answers write it
    SharedSnapshot snapshot;
};

// The failure "Error: " + the guard's message, or "Error loading project: " +
// the cache's message.
std::variant<ProjectSnapshot, ToolAnswer> project_snapshot(CorvaneServer& server, std::string_view project,
                                                            bool force_no_git);

// Two-space indented; text that is not UTF-8 is replaced, never refused.
std::string pretty_json_text(const nlohmann::json& document);

}  // namespace corv::mcp
