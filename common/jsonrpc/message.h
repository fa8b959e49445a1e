// One JSON-RPC 2.0 message read from its text: a request, a notification or
// a response. Framing (Content-Length headers, lines, HTTP bodies) is the
// transport's; this only reads and checks the envelope.
//
// The text is read with the strict tokenizer, so a member given twice is
// seen (a generic JSON value would keep the last one silently), and `params`
// stays as sent, its text unread: each server reads it into its parameter
// record with its own rules. Ids are kept as their JSON text so that a reply
// echoes them exactly.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"

namespace corv::jsonrpc {

// Arrays and objects nest at most this deep, the envelope being the first
// level.
inline constexpr int kMaxNestingDepth = 128;

enum class IdKind { number, string };

struct Id {
    IdKind kind = IdKind::number;
    // The id's JSON text as sent ("1", "1.0", "\"a\\u0062\"").
    std::string json;
    // A string id decoded ("ab" for the last one); empty for a number.
    std::string text;

    bool operator==(const Id& other) const { return json == other.json; }
};

// `params` as sent. Absent and null are told apart because the servers
// answer them differently.
struct Params {
    bool absent = true;
    bool null = false;
    // The value's JSON text; empty when absent.
    std::string json;

    bool is_object() const { return !json.empty() && json.front() == '{'; }
    bool is_array() const { return !json.empty() && json.front() == '['; }
};

struct Request {
    Id id;
    std::string method;
    Params params;
};

struct Notification {
    std::string method;
    Params params;
};

// An answer to a request this side sent: a result (its JSON text) or an
// error. The id is absent when the peer answered an unreadable message (id
// null).
struct Response {
    std::optional<Id> id;
    std::optional<std::string> result;
    std::optional<ResponseError> error;
};

using Message = std::variant<Request, Notification, Response>;

// Why a text is no message, and the reply it gets: -32700 when the text is
// no JSON (or nests deeper than allowed), -32600 when it is JSON but no
// message (too long, not an object, a member given twice, a bad member,
// neither `method` nor `result`/`error`). The id is the message's when it
// could be read and no member was duplicated, else absent (null).
struct InvalidMessage {
    std::optional<Id> id;
    ResponseError error;
};

Result<Message, InvalidMessage> parse_message(std::string_view text, std::size_t max_size);

}  // namespace corv::jsonrpc
