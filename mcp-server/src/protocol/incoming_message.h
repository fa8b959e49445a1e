// One JSON-RPC message as a client sent it, read by the shared envelope
// reader: what kind it is, its id and method, the parameters as a generic
// value (for the call's `name` and task marker), and the original text of a
// tool call's `arguments`, which the parameter decoder reads itself so that a
// member given twice is seen.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/jsonrpc/message.h"

namespace corv::mcp {

enum class MessageKind {
    request,       // method and id
    notification,  // method, no id
    response,      // result or error for a request of ours
    invalid,       // JSON, but no message (batches included)
    unparsable,    // not JSON (its id kept when a lax reading finds one)
};

struct IncomingMessage {
    MessageKind kind = MessageKind::invalid;
    std::optional<jsonrpc::Id> id;  // none: answered with id null
    std::string method;
    nlohmann::json params;  // null when absent
    std::optional<std::string> arguments_text;
};

IncomingMessage classify_message(std::string_view text);

// The top-level number or plain string `id` of a text that is not valid
// JSON (a lone surrogate escape, say), read laxly; nothing when unreadable.
std::optional<jsonrpc::Id> readable_id(std::string_view text);

// The text of the value of the last member `key` of the JSON object `object`
// (whitespace around it excluded); nothing when there is none.
std::optional<std::string_view> member_text(std::string_view object, std::string_view key);

}  // namespace corv::mcp
