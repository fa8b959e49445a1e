/*
 * Parses one JSON-RPC text into a request, notification or response, or into the error to answer
 * it with. `parse_message` checks size and syntax and splits the outer object into members;
 * `message_from_members` then decides the kind from which members are present. Member values stay
 * as slices of the input until a message is built, which copies what it keeps. Malformed JSON thus
 * gives a parse error, and well-formed JSON of the wrong shape an invalid request.
 */
#include "common/jsonrpc/message.h"

#include <array>
#include <utility>
#include <vector>

#include "common/json/tokenizer.h"

namespace corv::jsonrpc {

namespace {

// `json` is a view into the parsed text, so a member must not outlive that text.
struct Member {
    std::string name;
    std::string_view json;
};

struct Members {
    std::vector<Member> members;
    // The first name given twice, if any.
    std::optional<std::string> duplicate;

    const Member* find(std::string_view name) const {
        for (const Member& member : members) {
            if (member.name == name) return &member;
        }
        return nullptr;
    }
};

InvalidMessage invalid_request(std::optional<Id> id, std::string_view detail) {
    return InvalidMessage{std::move(id), ResponseError{kInvalidRequest, "Invalid Request: " + std::string(detail), {}}};
}

// Reads the object at the tokenizer's position member by member, each value
// kept as its text.
bool read_members(json::Tokenizer& tokenizer, std::string_view text, Members& out) {
    if (!tokenizer.enter_container()) return false;
    bool first = true;
    bool more = true;
    for (;;) {
        if (!tokenizer.next_key(first, more)) return false;
        if (!more) break;
        Member member;
        if (!tokenizer.read_string(member.name) || !tokenizer.expect_colon()) return false;
        // Peeked before the offset is taken, so that the slice starts at the value's first byte;
        // `read_id` and `string_value` judge a value by that byte.
        tokenizer.peek_token();
        const std::size_t start = tokenizer.offset();
        if (!tokenizer.skip_value()) return false;
        member.json = text.substr(start, tokenizer.offset() - start);
        // Looked up before the push, or each member would find itself. Names are compared as read,
        // not as spelled in the text.
        if (!out.duplicate && out.find(member.name)) out.duplicate = member.name;
        out.members.push_back(std::move(member));
    }
    tokenizer.advance();
    tokenizer.leave_container();
    return true;
}

// A member already known to be well-formed JSON, read as a string.
std::optional<std::string> string_value(std::string_view json) {
    if (json.empty() || json.front() != '"') return std::nullopt;
    json::Tokenizer tokenizer(json);
    std::string value;
    if (!tokenizer.read_string(value)) return std::nullopt;
    return value;
}

// Gives nothing for a number not read as an integer or one above INT64_MAX: -32601 comes from
// `negative_value`, while 9223372036854775808 is refused.
std::optional<std::int64_t> integer_value(std::string_view json) {
    json::Tokenizer tokenizer(json);
    const int first = tokenizer.peek_token();
    if (first != '-' && (first < '0' || first > '9')) return std::nullopt;
    json::Number number;
    if (!tokenizer.read_number(number)) return std::nullopt;
    if (number.kind == json::NumberKind::negative_integer) return number.negative_value;
    if (number.kind == json::NumberKind::unsigned_integer &&
        number.unsigned_value <= static_cast<std::uint64_t>(INT64_MAX)) {
        return static_cast<std::int64_t>(number.unsigned_value);
    }
    return std::nullopt;
}

enum class IdShape { absent, null, valid, invalid };

// The value has passed the tokenizer, so its first byte settles its type: `n` can only begin null.
// The id keeps its JSON text, so a number is not converted: 1.0 stays "1.0". A string id holds
// both the quoted text and the string read from it. Booleans, arrays and objects are invalid.
IdShape read_id(const Member* member, Id& out) {
    if (!member) return IdShape::absent;
    const char first = member->json.front();
    if (first == 'n') return IdShape::null;
    if (first == '"') {
        out = Id{IdKind::string, std::string(member->json), *string_value(member->json)};
        return IdShape::valid;
    }
    if (first == '-' || (first >= '0' && first <= '9')) {
        out = Id{IdKind::number, std::string(member->json), {}};
        return IdShape::valid;
    }
    return IdShape::invalid;
}

// Keeps apart params left out and an explicit null, which is flagged and still has the text
// "null".
Params read_params(const Member* member) {
    if (!member) return Params{};
    return Params{false, member->json == "null", std::string(member->json)};
}

// Gives nothing unless `code` is an integer, `message` is a string and no name is repeated. Other
// members are ignored, and `data` is kept as JSON text.
std::optional<ResponseError> read_error_object(std::string_view json) {
    if (json.empty() || json.front() != '{') return std::nullopt;
    json::Tokenizer tokenizer(json);
    Members members;
    tokenizer.peek_token();
    if (!read_members(tokenizer, json, members) || members.duplicate) return std::nullopt;
    const Member* code = members.find("code");
    const Member* message = members.find("message");
    if (!code || !message) return std::nullopt;
    std::optional<std::int64_t> code_value = integer_value(code->json);
    std::optional<std::string> message_value = string_value(message->json);
    if (!code_value || !message_value) return std::nullopt;
    ResponseError error{*code_value, std::move(*message_value), {}};
    if (const Member* data = members.find("data")) error.data = std::string(data->json);
    return error;
}

Result<Message, InvalidMessage> message_from_members(const Members& envelope) {
    Id id;
    const IdShape id_shape = read_id(envelope.find("id"), id);
    // Settled before the checks, so that a refusal can still name its request: with
    // "jsonrpc":"1.0" and "id":7 the error carries id 7.
    const std::optional<Id> echoed = id_shape == IdShape::valid ? std::optional<Id>(id) : std::nullopt;

    const Member* version = envelope.find("jsonrpc");
    // A missing string compares unequal, so the number 2.0 is refused like a wrong version.
    if (!version || string_value(version->json) != "2.0") {
        return invalid_request(echoed, "`jsonrpc` must be \"2.0\"");
    }
    if (id_shape == IdShape::invalid) return invalid_request(echoed, "`id` must be a number or a string");

    const Member* method = envelope.find("method");
    const Member* result = envelope.find("result");
    const Member* error = envelope.find("error");
    if (method) {
        std::optional<std::string> name = string_value(method->json);
        if (!name) return invalid_request(echoed, "`method` must be a string");
        if (result || error) return invalid_request(echoed, "a request carries no `result` or `error`");
        Params params = read_params(envelope.find("params"));
        // Only a missing id makes a notification; a null one is refused on the next line.
        if (id_shape == IdShape::absent) return Message(Notification{std::move(*name), std::move(params)});
        if (id_shape == IdShape::null) return invalid_request(echoed, "`id` must be a number or a string");
        return Message(Request{std::move(id), std::move(*name), std::move(params)});
    }
    if (result || error) {
        if (result && error) return invalid_request(echoed, "a response carries `result` or `error`, not both");
        // A null id is accepted with `error` alone, and the response then holds no id.
        if (id_shape == IdShape::absent || (id_shape == IdShape::null && result)) {
            return invalid_request(echoed, "a response carries the `id` of its request");
        }
        Response response{echoed, {}, {}};
        // Tests that the member is there, not its value: "result":null is a result with the text
        // "null".
        if (result) {
            response.result = std::string(result->json);
        } else {
            response.error = read_error_object(error->json);
            if (!response.error) return invalid_request(echoed, "`error` must be an object with `code` and `message`");
        }
        return Message(std::move(response));
    }
    return invalid_request(echoed, "neither `method` nor `result` or `error`");
}

}  // namespace

Result<Message, InvalidMessage> parse_message(std::string_view text, std::size_t max_size) {
    // Checked before any parsing. A text of exactly `max_size` bytes passes; a limit of 0 refuses
    // every non-empty text.
    if (text.size() > max_size) {
        return invalid_request(std::nullopt, "message of " + std::to_string(text.size()) +
                                                 " bytes is over the limit of " + std::to_string(max_size) + " bytes");
    }
    json::Tokenizer tokenizer(text);
    // One level more for the enclosing object, which `read_members` enters as a container itself.
    tokenizer.limit_depth(kMaxNestingDepth + 1);
    const bool is_object = tokenizer.peek_token() == '{';
    Members envelope;
    // A text that is no object is still read to its end, so `[` is a parse error and `[]` an
    // invalid request.
    const bool read = is_object ? read_members(tokenizer, text, envelope) : tokenizer.skip_value();
    if (!read || !tokenizer.finish()) {
        return InvalidMessage{std::nullopt, ResponseError{kParseError,
                                                          "Parse error: " + json::render_read_error(tokenizer.take_error()),
                                                          {}}};
    }
    if (!is_object) return invalid_request(std::nullopt, "not an object");
    // Reported only once the whole text has proved well-formed, and without an id even if one was
    // read.
    if (envelope.duplicate) return invalid_request(std::nullopt, "duplicate field `" + *envelope.duplicate + "`");
    return message_from_members(envelope);
}

}  // namespace corv::jsonrpc
