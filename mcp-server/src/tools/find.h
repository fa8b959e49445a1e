// The `find` tool: one name looked up in a project's snapshot in one of six
// modes. The dispatch and the modes "symbols", "who-imports" and
// "where-symbol" are here; "tagmap" and "crowd" are find_keyword.h,
// "literal" is find_literal.h.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/error/result.h"

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

class CorvaneServer;

// What every mode reads besides its parameters.
struct FindContext {
    const snapshot::Snapshot& snapshot;
    std::vector<std::filesystem::path> recorded_roots;  // where the files' texts are read
    std::string project;                                // the canonical root as text
};

ToolAnswer run_find(CorvaneServer& server, const FindParams& params);

// The answer for a snapshot: the mode's document, pretty, or the failure of
// the one-line unknown-mode object.
ToolAnswer find_answer(const FindContext& context, const FindParams& params);

// {"count": the number of matches, "matches": them}: the shape of every
// list section of the find answers.
nlohmann::json counted_matches(nlohmann::json matches);

Result<nlohmann::json> find_symbols(const FindContext& context, const FindParams& params);
Result<nlohmann::json> find_who_imports(const FindContext& context, const FindParams& params);
Result<nlohmann::json> find_where_symbol(const FindContext& context, const FindParams& params);

}  // namespace corv::mcp
