/*
 * Reads one request head from a connection and writes one answer back. read_request_head collects
 * bytes, limited in size and time, until head_complete sees a blank line; parse_request_head then
 * cuts them into the request line and the Host value and skips other headers. write_response sends
 * the head and then the body under one shared deadline.
 */
#include "open_server/http_exchange.h"

#include <chrono>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/loopback_socket.h"

namespace corv::open_server {

namespace {

// The whole head must arrive within this, and the whole response leave.
constexpr std::chrono::seconds kHeadTime{5};
constexpr std::chrono::seconds kWriteTime{10};

// A blank line ends the head, whether lines end in CRLF or in a bare line feed.
bool head_complete(std::string_view bytes) {
    return bytes.find("\r\n\r\n") != std::string_view::npos || bytes.find("\n\n") != std::string_view::npos;
}

std::string_view trim_blanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<RequestHead> parse_request_head(std::string_view bytes) {
    const std::size_t line_end = bytes.find('\n');
    const std::string_view request_line = bytes.substr(0, line_end);
    if (!text::is_valid_utf8(request_line)) return std::nullopt;
    RequestHead head;
    const std::vector<std::string_view> words = text::split_whitespace(request_line);
    if (!words.empty()) head.method = words[0];
    head.target = words.size() > 1 ? std::string(words[1]) : std::string("/");
    if (line_end == std::string_view::npos) return head;
    for (std::string_view rest = bytes.substr(line_end + 1); !rest.empty();) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // Whatever follows the blank line in the buffer is not header text.
        if (trim_blanks(line).empty()) break;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        // The name is not trimmed, so "Host :" does not count as a Host line.
        if (text::ascii_lower(line.substr(0, colon)) != "host") continue;
        // Must come before the assignment below: the flag is set only if an earlier line already
        // filled host.
        head.repeated_host = head.repeated_host || head.host.has_value();
        head.host = std::string(trim_blanks(line.substr(colon + 1)));
    }
    return head;
}

std::optional<RequestHead> read_request_head(int connection) {
    std::string bytes;
    if (!platform::read_until(connection, bytes, kRequestHeadLimit, kHeadTime, head_complete)) return std::nullopt;
    return parse_request_head(bytes);
}

void write_response(int connection, const Answer& answer) {
    const auto deadline = std::chrono::steady_clock::now() + kWriteTime;
    std::string head(answer.status_line);
    head += "\r\nContent-Type: ";
    head += answer.content_type;
    head += "\r\nContent-Length: ";
    // The full body size even when the body is left out, so HEAD reports the length GET would
    // send.
    head += std::to_string(answer.body.size());
    if (answer.location) head += "\r\nLocation: " + *answer.location;
    head += "\r\nContent-Security-Policy: frame-ancestors 'none'\r\nX-Frame-Options: DENY";
    head += "\r\nConnection: close\r\n\r\n";
    if (!platform::send_all(connection, head, deadline)) return;
    if (answer.include_body) platform::send_all(connection, answer.body, deadline);
}

}  // namespace corv::open_server
