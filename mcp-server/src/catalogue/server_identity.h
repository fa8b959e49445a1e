// What the server answers to `initialize`: protocol version, the tools
// capability, its name and version, and the instructions for agents.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace corv::mcp {

inline constexpr std::string_view server_version = "0.12.4";
inline constexpr std::string_view protocol_version = "2025-11-25";

const nlohmann::json& initialize_result();

}  // namespace corv::mcp
