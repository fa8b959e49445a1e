// The ten tools: name, description, parameter record and body, in
// registration order. "tools/list" answers their announcements sorted by
// name; "tools/call" finds a tool here by its exact name, decodes the
// arguments into its record and runs its body.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "mcp-server/src/tools/tool_answer.h"

namespace corv::mcp {

class CorvaneServer;

// What a call that reached a tool gives: its answer, or the decoder's message
// (the call then fails with -32602).
struct DecodeFailure {
    std::string message;
};
using ToolOutcome = std::variant<ToolAnswer, DecodeFailure>;

struct Tool {
    std::string_view name;
    std::string_view description;
    // The schema of the tool's record (built when the catalogue is first used,
    // after the default project is pinned).
    std::function<nlohmann::json()> input_schema;
    std::function<ToolOutcome(CorvaneServer&, std::optional<std::string_view> arguments)> call;
};

std::span<const Tool> tool_catalogue();

const Tool* find_tool(std::string_view name);

// The "tools/list" result: every announcement, sorted by name. Built once.
const nlohmann::json& tools_list_result();

}  // namespace corv::mcp
