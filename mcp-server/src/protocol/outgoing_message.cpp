/*
 * Serialises results and wraps them, or an error, in JSON-RPC responses through the shared message
 * writer.
 */
#include "mcp-server/src/protocol/outgoing_message.h"

#include "common/jsonrpc/message_writer.h"

namespace corv::mcp {

std::string dump_json(const nlohmann::json& value) {
    // Indent -1 puts the whole value on one line, as line-delimited messages require.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string result_message(const jsonrpc::Id& id, const nlohmann::json& result) {
    return jsonrpc::write_result_response(id, dump_json(result));
}

std::string error_message(const std::optional<jsonrpc::Id>& id, std::int64_t code, std::string_view message) {
    return jsonrpc::write_error_response(id, jsonrpc::ResponseError{code, std::string(message), std::nullopt});
}

}  // namespace corv::mcp
