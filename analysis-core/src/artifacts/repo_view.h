// The repository overview for agents, shared by `corv repo-view` and the MCP
// `repo-view` tool: its size and languages, a health summary, the most
// imported files, a few safe quick wins, the state of its Vevazar Adara, the
// identity of the snapshot the answer rests on and the tools to use next.
// It reads the snapshot it is given and never scans.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The document for the canonical `project` and its snapshot.
nlohmann::json repo_view_document(const snapshot::Snapshot& snapshot, const std::filesystem::path& project);

}  // namespace corv::analyzer
