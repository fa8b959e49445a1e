// The "literal" mode of the `find` tool: every exact occurrence of the name
// in the current texts of the snapshot's files, paged, with the near-miss
// names kept apart as fuzzy suggestions. The same query as
// `corv find --literal`.
#pragma once

#include <nlohmann/json.hpp>

#include "mcp-server/src/tools/find.h"

namespace corv::mcp {

Result<nlohmann::json> find_literal(const FindContext& context, const FindParams& params);

}  // namespace corv::mcp
