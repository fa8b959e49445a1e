// The texts of the messages a server sends, compact, members in the order
// jsonrpc, id, then method and params, or result, or error. Results, params
// and error data arrive as JSON text the caller wrote; they are placed as
// they are.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/jsonrpc/message.h"
#include "common/jsonrpc/response_error.h"

namespace corv::jsonrpc {

std::string write_result_response(const Id& id, std::string_view result_json);
// `id` absent writes null: the answer to a message whose id could not be read.
std::string write_error_response(const std::optional<Id>& id, const ResponseError& error);
std::string write_request(const Id& id, std::string_view method, std::optional<std::string_view> params_json);
std::string write_notification(std::string_view method, std::optional<std::string_view> params_json);

}  // namespace corv::jsonrpc
