/*
 * Sorts one incoming JSON-RPC text into request, notification, response, invalid or unparsable,
 * and copies out what a handler needs. classify_message relies on the strict parser first; if that
 * reports a parse error, readable_id scans the raw text leniently so that an error reply can still
 * carry the sender's id. member_text serves the successful path and picks out the exact source
 * text of one member.
 */
#include "mcp-server/src/protocol/incoming_message.h"

#include "common/json/tokenizer.h"
#include "common/jsonrpc/response_error.h"

namespace corv::mcp {

// Returns a slice of `object`, so the result is valid just as long as that text. With a repeated
// key the last one wins: key "a" in {"a":1,"a":2} gives "2". Nothing comes back for a missing key
// or when reading a member fails.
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

namespace {

// A lax reader of the text after `at`: strings are skipped without looking
// at their escapes, so a broken one (a lone surrogate escape) elsewhere in
// the message does not hide the id.
class LaxScanner {
public:
    explicit LaxScanner(std::string_view text) : text_(text) {}

    // Skips white space but leaves the character itself; take also consumes it. take('"') must
    // therefore be the last step before a string's content is read.
    bool peek(char c) {
        skip_space();
        return at_ < text_.size() && text_[at_] == c;
    }
    bool take(char c) {
        if (!peek(c)) return false;
        ++at_;
        return true;
    }
    // The string at the cursor as sent, without its quotes.
    std::optional<std::string_view> raw_string() {
        if (!take('"')) return std::nullopt;
        const std::size_t begin = at_;
        for (; at_ < text_.size(); ++at_) {
            if (text_[at_] == '\\') {
                // Together with the loop's own step this passes over the escaped character, so the
                // quote in "a\"b" does not end the string.
                ++at_;
            } else if (text_[at_] == '"') {
                // The length is worked out from the closing quote's position, and the cursor then
                // moves past that quote.
                return text_.substr(begin, at_++ - begin);
            }
        }
        return std::nullopt;
    }
    // A scalar other than a string: up to the next separator.
    std::string_view bare() {
        skip_space();
        const std::size_t begin = at_;
        while (at_ < text_.size() && std::string_view(",}] \t\r\n").find(text_[at_]) == std::string_view::npos) ++at_;
        return text_.substr(begin, at_ - begin);
    }
    // Nested values are skipped by counting brackets, without checking that the kinds match.
    // Strings are passed over whole, so the brace in {"a":"}"} does not close the object.
    bool skip_value() {
        if (peek('"')) return raw_string().has_value();
        if (!peek('{') && !peek('[')) return !bare().empty();
        int depth = 0;
        do {
            skip_space();
            if (at_ >= text_.size()) return false;
            const char c = text_[at_];
            if (c == '"') {
                if (!raw_string()) return false;
                // Jumps to the loop condition. A string met here lies inside a container, so the
                // depth is at least one and the loop goes on.
                continue;
            }
            if (c == '{' || c == '[') ++depth;
            if (c == '}' || c == ']') --depth;
            ++at_;
        } while (depth > 0);
        return true;
    }

private:
    void skip_space() {
        while (at_ < text_.size() && std::string_view(" \t\r\n").find(text_[at_]) != std::string_view::npos) ++at_;
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

// Tests the characters, not the grammar: "1-2" passes, while null, true and the start of an object
// or array do not.
bool is_number_text(std::string_view text) {
    return !text.empty() && text.find_first_not_of("-+.0123456789eE") == std::string_view::npos;
}

}  // namespace

// Looks at the outermost object alone: in {"params":{"id":1},"id":7 the nested id is skipped with
// its value and 7 is returned. The scan stops at the first "id", so damage after it does no harm,
// while damage before it that stops the scanner gives no id.
std::optional<jsonrpc::Id> readable_id(std::string_view text) {
    LaxScanner scan(text);
    if (!scan.take('{')) return std::nullopt;
    while (!scan.peek('}')) {
        const std::optional<std::string_view> key = scan.raw_string();
        if (!key || !scan.take(':')) return std::nullopt;
        if (*key == "id") {
            if (scan.peek('"')) {
                const std::optional<std::string_view> id = scan.raw_string();
                // An id with escapes is not read: it may be the broken part.
                if (!id || id->find('\\') != std::string_view::npos) return std::nullopt;
                // Without escapes the text as sent and its decoded value are the same, so one
                // slice supplies both: abc with its quotes and abc without.
                return jsonrpc::Id{jsonrpc::IdKind::string, "\"" + std::string(*id) + "\"", std::string(*id)};
            }
            const std::string_view number = scan.bare();
            if (!is_number_text(number)) return std::nullopt;
            return jsonrpc::Id{jsonrpc::IdKind::number, std::string(number), ""};
        }
        if (!scan.skip_value()) return std::nullopt;
        if (!scan.take(',')) break;
    }
    return std::nullopt;
}

IncomingMessage classify_message(std::string_view text) {
    IncomingMessage message;
    auto parsed = jsonrpc::parse_message(text, std::string_view::npos);
    if (!parsed) {
        const jsonrpc::InvalidMessage& invalid = parsed.error();
        message.kind = invalid.error.code == jsonrpc::kParseError ? MessageKind::unparsable : MessageKind::invalid;
        // After a parse error the parser's own id is not used and the raw text is scanned. For a
        // message that is JSON but not valid JSON-RPC, the id comes from the parser.
        message.id = message.kind == MessageKind::unparsable ? readable_id(text) : invalid.id;
        return message;
    }
    auto read_params = [&](const jsonrpc::Params& params) {
        if (params.absent || params.null) return;
        // Parses without exceptions; a failure yields a discarded value, which the next line
        // replaces with null so that handlers do not meet it.
        message.params = nlohmann::json::parse(params.json, nullptr, false);
        if (message.params.is_discarded()) message.params = nullptr;
        if (message.params.is_object() && message.params.contains("arguments")) {
            // Keeps the arguments as they were written next to the parsed form. The slice points
            // into params.json, which goes away with `parsed`, so it is copied.
            if (const auto arguments = member_text(params.json, "arguments")) message.arguments_text = std::string(*arguments);
        }
    };
    if (auto* request = std::get_if<jsonrpc::Request>(&parsed.value())) {
        message.kind = MessageKind::request;
        message.id = request->id;
        message.method = request->method;
        read_params(request->params);
    } else if (auto* notification = std::get_if<jsonrpc::Notification>(&parsed.value())) {
        // The method is kept, but a notification's params are not read.
        message.kind = MessageKind::notification;
        message.method = notification->method;
    } else {
        message.kind = MessageKind::response;
    }
    return message;
}

}  // namespace corv::mcp
