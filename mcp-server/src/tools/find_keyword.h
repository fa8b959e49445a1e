// The keyword modes of the `find` tool: "tagmap" (files, facts, crowd and
// dead exports that mention a keyword, each cut at `limit`) and "crowd" (the
// crowd around the keyword in detail).
#pragma once

#include <nlohmann/json.hpp>

#include "findings/crowds/crowd.h"
#include "mcp-server/src/tools/find.h"

namespace corv::mcp {

Result<nlohmann::json> find_tagmap(const FindContext& context, const FindParams& params);
Result<nlohmann::json> find_crowd(const FindContext& context, const FindParams& params);

// The "crowd" answer for a crowd already built.
nlohmann::json crowd_document(const analyzer::findings::Crowd& crowd, const FindParams& params,
                              const std::string& project);

}  // namespace corv::mcp
