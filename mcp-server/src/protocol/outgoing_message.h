// The JSON-RPC lines the server sends: a result or an error for a request id
// (null when the id could not be read). Texts that are not valid UTF-8
// (paths are lossy text) are written with U+FFFD instead of failing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/jsonrpc/message.h"

namespace corv::mcp {

// The "server busy" answer of a session with too many calls in flight.
inline constexpr std::int64_t server_busy_code = -32000;

std::string dump_json(const nlohmann::json& value);

std::string result_message(const jsonrpc::Id& id, const nlohmann::json& result);
std::string error_message(const std::optional<jsonrpc::Id>& id, std::int64_t code, std::string_view message);

}  // namespace corv::mcp
