// One request and one response on a connection of the report's open server.
// Only the request line and the Host header are used: the head is read
// through one bounded buffer by a deadline, so a client that never ends its
// head cannot hold the server, and the response is written by a deadline,
// so neither can one that never reads. Responses forbid framing and always
// close the connection.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::open_server {

inline constexpr std::size_t kRequestHeadLimit = 8 * 1024;

struct RequestHead {
    std::string method;  // empty for an empty request line
    std::string target;  // "/" when the line has none
    std::optional<std::string> host;
    bool repeated_host = false;  // more than one Host line
};

// Nothing when reading fails or times out, when the head does not end
// within the limit, or when the request line is not valid UTF-8: the
// connection is then closed without an answer. End of stream ends the head.
std::optional<RequestHead> read_request_head(int connection);

// The request line and header lines of a head already read.
std::optional<RequestHead> parse_request_head(std::string_view bytes);

// One answer for one request head.
struct Answer {
    std::string_view status_line;
    std::string_view content_type;
    std::string body;
    bool include_body = true;
    std::optional<std::string> location{};  // a redirect's target
};

// Status line, Content-Type, Content-Length, the Location of a redirect,
// the two framing refusals, "Connection: close", then the body unless the
// answer leaves it out. Write errors are ignored.
void write_response(int connection, const Answer& answer);

}  // namespace corv::open_server
