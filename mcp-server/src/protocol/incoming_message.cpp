#include "mcp-server/src/protocol/incoming_message.h"

#include "common/json/tokenizer.h"
#include "common/jsonrpc/response_error.h"

namespace corv::mcp {

std::optional<std::string_view> member_text(std::string_view object, std::string_view key) {
    json::Tokenizer tokens(object);
    if (tokens.peek_token() != '{' || !tokens.enter_container()) return std::nullopt;
    std::optional<std::string_view> found;
    bool first = true;
    bool more = true;
    std::string name;
    while (tokens.next_key(first, more) && more) {
        if (!tokens.read_string(name) || !tokens.expect_colon()) return std::nullopt;
        tokens.peek_token();
        const std::size_t begin = tokens.offset();
        if (!tokens.skip_value()) return std::nullopt;
        if (name == key) found = object.substr(begin, tokens.offset() - begin);
    }
    return found;
}

IncomingMessage classify_message(std::string_view text) {
    IncomingMessage message;
    auto parsed = jsonrpc::parse_message(text, std::string_view::npos);
    if (!parsed) {
        const jsonrpc::InvalidMessage& invalid = parsed.error();
        message.kind = invalid.error.code == jsonrpc::kParseError ? MessageKind::unparsable : MessageKind::invalid;
        message.id = invalid.id;
        return message;
    }
    auto read_params = [&](const jsonrpc::Params& params) {
        if (params.absent || params.null) return;
        message.params = nlohmann::json::parse(params.json, nullptr, false);
        if (message.params.is_discarded()) message.params = nullptr;
        if (message.params.is_object() && message.params.contains("arguments")) {
            if (const auto arguments = member_text(params.json, "arguments")) message.arguments_text = std::string(*arguments);
        }
    };
    if (auto* request = std::get_if<jsonrpc::Request>(&parsed.value())) {
        message.kind = MessageKind::request;
        message.id = request->id;
        message.method = request->method;
        read_params(request->params);
    } else if (auto* notification = std::get_if<jsonrpc::Notification>(&parsed.value())) {
        message.kind = MessageKind::notification;
        message.method = notification->method;
    } else {
        message.kind = MessageKind::response;
    }
    return message;
}

}  // namespace corv::mcp
