// The `repo-view` tool: the first look at a repository: its size and
// languages, a health summary, the most imported files, a few safe quick
// wins, the state of its Vevazar Adara, the identity of the snapshot the
// answer rests on and the tools to use next.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_repo_view(CorvaneServer& server, const ForAiParams& params);

// The document for the canonical `project` and its snapshot.
nlohmann::json repo_view_document(const snapshot::Snapshot& snapshot, const std::filesystem::path& project);

}  // namespace corv::mcp
