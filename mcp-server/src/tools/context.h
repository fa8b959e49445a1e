// The `context` tool: the full context pack of a project (JSON or Markdown)
// with the receipt that binds it to its snapshot, composed within the
// deadline of CORV_MCP_CONTEXT_DEADLINE_SECS; as a side effect the project's
// Vevazar Adara is written.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "mcp-server/src/catalogue/params.h"
#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

class CorvaneServer;

inline constexpr std::string_view context_deadline_variable = "CORV_MCP_CONTEXT_DEADLINE_SECS";
inline constexpr std::uint64_t default_context_deadline_secs = 90;

// A value of the deadline variable: an optional "+" and decimal digits that
// fit 64 bits, not zero; anything else (absent included) is the default.
std::uint64_t context_deadline_secs(std::optional<std::string_view> value);

ToolAnswer run_context(CorvaneServer& server, const ContextParams& params);

}  // namespace corv::mcp
