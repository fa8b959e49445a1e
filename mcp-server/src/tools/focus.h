// The `focus` tool: one directory of the snapshot, its files with their
// line and export counts, the import edges inside it and the outside files
// it imports and is imported by; for a directory that holds no file, up to
// three similar directory names. Membership compares the text as given.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_focus(CorvaneServer& server, const FocusParams& params);

nlohmann::json focus_document(const snapshot::Snapshot& snapshot, const std::string& directory,
                              const std::string& project);

// The directories of the snapshot's files that best resemble `directory`,
// best first, at most three.
std::vector<std::string> similar_directories(const std::vector<snapshot::FileAnalysis>& files,
                                             std::string_view directory);

}  // namespace corv::mcp
