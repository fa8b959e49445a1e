// What the server answers to `initialize`: protocol version, the tools
// capability, its name and version, and the instructions for agents.
#pragma once

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corv::mcp {

inline constexpr std::string_view server_version = "0.12.4";
inline constexpr std::string_view protocol_version = "2025-11-25";
// Every version a client may name in its requests' MCP-Protocol-Version
// header: this one and the earlier ones its messages are compatible with.
inline constexpr std::array<std::string_view, 4> spoken_protocol_versions{protocol_version, "2025-06-18",
                                                                          "2025-03-26", "2024-11-05"};

const nlohmann::json& initialize_result();

}  // namespace corv::mcp
