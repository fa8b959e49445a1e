// The `suppressions` tool: the source-side silencers of a project (lint,
// type-check and scanner directives, Rust allow/ignore/unsafe), found
// literally by the silencer inventory, with the kind filter of the request
// and the exclusions of the project's `.semgrepignore`. Reads the files
// directly; the snapshot cache is not used.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "findings/silencers/silencer_inventory.h"
#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

class CorvaneServer;

ToolAnswer run_suppressions(CorvaneServer& server, const SuppressionsParams& params);

nlohmann::json suppressions_document(const analyzer::findings::SilencerInventory& inventory,
                                     const std::filesystem::path& project, const SuppressionsParams& params);

}  // namespace corv::mcp
