/*
 * Speaks JSON-RPC, one message per line, with a server started as a child process over its
 * standard input and output. open_sorrel_mcp_session starts the child, performs the initialize
 * handshake and checks the tool list; call_sorrel_intents_tool then sends one tool call and turns
 * the answer into text. Both go through SorrelMcpSession::request, which holds the session mutex
 * from sending until its answer arrives, so requests on a session run one after another. Bytes
 * read beyond one answer stay in pending_ for the next request, and destroying the session ends
 * the child.
 */
#include "findings/context/sorrel_mcp_session.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "common/json/tokenizer.h"
#include "findings/context/sorrel_cli.h"

namespace corv::analyzer::findings {
namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// 16 << 20 is 16,777,216 bytes; it bounds what a server can make pending_ hold before a line ends.
constexpr std::size_t kMaxMessageBytes = std::size_t{16} << 20;
constexpr std::chrono::milliseconds kReleaseGrace{200};
constexpr std::string_view kProtocolVersion = "2025-11-25";
constexpr int kMethodNotFound = -32601;

// An indent of -1 keeps the JSON on one line, and newlines inside strings are escaped, so the
// newline added by send is the only one in a message. Invalid UTF-8 is replaced, where the
// library's default would throw.
std::string compact(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

std::string mcp_binary_name() {
    const char* value = std::getenv("SORREL_MCP_BINARY");
    return value == nullptr ? std::string("sorrel-mcp") : std::string(value);
}

bool is_expected_tool(std::string_view name) {
    return name == "sorrel_intents" || name == "sorrel_search" || name == "sorrel_steer" || name == "health";
}

// A message that is missing or not a string is replaced by the whole error object, and a missing
// code by "?": {"code": -32601, "message": "Method not found"} gives "Mcp error: -32601: Method
// not found".
std::string error_answer_text(const Json& error) {
    const std::string message = error.contains("message") && error["message"].is_string()
                                    ? error["message"].get<std::string>()
                                    : compact(error);
    const std::string code = error.contains("code") ? compact(error["code"]) : "?";
    return "Mcp error: " + code + ": " + message;
}

// The text of a tool's content parsed as JSON, or the reader's message.
Result<Json, std::string> parse_content_text(const std::string& text) {
    // The tokenizer goes over the text first because it can say what is wrong with it; the parse
    // below runs without exceptions and reports only that it failed.
    json::Tokenizer tokens(text);
    if (!tokens.skip_value() || !tokens.finish()) return json::render_read_error(tokens.take_error());
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::string("invalid JSON");
    return value;
}

}  // namespace

std::string SorrelMcpError::message() const {
    switch (kind) {
        case Kind::Spawn:
            return "spawn failed: " + detail;
        case Kind::Initialize:
            return "initialize failed: " + detail;
        case Kind::Timeout:
            return detail;  // what timed out, and after how long
        case Kind::Service:
            return "service error: " + detail;
        case Kind::Tool:
            return "tool error: " + detail;
        case Kind::Parse:
            return "parse error: " + detail;
    }
    return detail;
}

SorrelMcpSession::SorrelMcpSession(platform::PipedChild child) : child_(std::move(child)) {}

// Closing the server's input asks it to end; a server that does not within
// the grace time is killed with its whole group. Either way it is reaped.
SorrelMcpSession::~SorrelMcpSession() {
    // The pipes must be closed before the wait below, since end of input is what tells the server
    // to finish.
    child_.input.reset();
    child_.output.reset();
    const auto give_up = Clock::now() + kReleaseGrace;
    // The child is polled every 5 ms, so a server that ends quickly costs little of the 200 ms
    // grace.
    while (platform::poll_child(child_.pid).state == platform::ChildState::Running) {
        if (Clock::now() >= give_up) {
            platform::kill_process_group(child_.pid);
            (void)platform::wait_child(child_.pid);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool SorrelMcpSession::send(const Json& message) {
    // A write may take only part of the line, so the loop continues from the first byte not yet
    // written. An interrupted write is repeated; any other failure ends the send.
    const std::string line = compact(message) + "\n";
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t wrote = platform::write_without_sigpipe(child_.input.get(), std::string_view(line).substr(done));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

void SorrelMcpSession::notify(const std::string& method) {
    // Takes the same mutex as request, so a notification cannot land in the middle of another
    // message. It has no id and no answer is awaited.
    std::lock_guard lock(mutex_);
    (void)send(Json{{"jsonrpc", "2.0"}, {"method", method}});
}

Result<Json, SorrelMcpSession::Failure> SorrelMcpSession::request(const std::string& method, Json params,
                                                                  Clock::time_point deadline) {
    using Why = Failure::Why;
    // Held until the answer is in, because pending_, next_id_ and both pipes are shared by all
    // calls on the session.
    std::lock_guard lock(mutex_);
    const std::int64_t id = next_id_++;
    Json message{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}};
    // Null params are left out of the message instead of being sent as null.
    if (!params.is_null()) message["params"] = std::move(params);
    if (!send(message)) return Failure{Why::Closed, "connection closed: failed to send " + method};

    char buffer[65536];
    for (;;) {
        const std::size_t line_end = pending_.find('\n');
        // Lines already buffered are handled before anything more is read, so an answer that
        // arrived with an earlier read needs no wait.
        if (line_end == std::string::npos) {
            if (pending_.size() > kMaxMessageBytes) return Failure{Why::TooLarge, "message over 16 MiB"};
            // Rounded up, so that 0.4 ms left becomes a 1 ms wait and not an early time-out.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0 || platform::stop_requested()) return Failure{Why::TimedOut, method};
            pollfd watch{child_.output.get(), POLLIN, 0};
            const int ready =
                ::poll(&watch, 1, platform::stop_poll_ms(static_cast<int>(std::min<long long>(left, 60'000))));
            if (ready < 0 && errno == EINTR) continue;
            // An empty wait is not yet a time-out: the loop goes back to test the deadline and the
            // stop request.
            if (ready == 0) continue;
            const ssize_t got = ready < 0 ? -1 : ::read(child_.output.get(), buffer, sizeof buffer);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // A read of 0 means the server closed its output, so no answer can follow.
            if (got <= 0) return Failure{Why::Closed, "connection closed: " + method};
            pending_.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        // Tested again for a complete line, because the last read can bring in both the excess
        // bytes and the newline.
        if (line_end > kMaxMessageBytes) return Failure{Why::TooLarge, "message over 16 MiB"};
        const std::string line = pending_.substr(0, line_end);
        pending_.erase(0, line_end + 1);
        Json answer = Json::parse(line, nullptr, false);
        if (answer.is_discarded() || !answer.is_object()) continue;  // not a protocol message
        if (answer.contains("method")) {
            // The server asks something of us: answer a ping, refuse the rest.
            if (!answer.contains("id")) continue;
            // The reply repeats the server's own id, which is separate from the ids counted by
            // next_id_.
            Json reply{{"jsonrpc", "2.0"}, {"id", answer["id"]}};
            if (answer["method"] == "ping") {
                reply["result"] = Json::object();
            } else {
                reply["error"] = Json{{"code", kMethodNotFound}, {"message", "Method not found"}};
            }
            (void)send(reply);
            continue;
        }
        // An answer to an earlier request that timed out may still arrive; its id differs, so it
        // is dropped and the wait goes on.
        if (!answer.contains("id") || answer["id"] != id) continue;
        if (answer.contains("error")) return Failure{Why::ErrorAnswer, error_answer_text(answer["error"])};
        if (!answer.contains("result")) return Failure{Why::ErrorAnswer, "answer without result"};
        return std::move(answer["result"]);
    }
}

// Every step shares the one deadline, so many pages of tools cannot stretch the opening. On any
// error return after the start, the session is destroyed, which also ends the child.
Result<std::unique_ptr<SorrelMcpSession>, SorrelMcpError> open_sorrel_mcp_session(const MemoryDeadline& deadline) {
    using Kind = SorrelMcpError::Kind;
    using Why = SorrelMcpSession::Failure::Why;
    auto child = platform::spawn_piped({mcp_binary_name(), "--transport", "stdio"});
    if (!child) return SorrelMcpError{Kind::Spawn, render_display(child.error())};
    auto session = std::make_unique<SorrelMcpSession>(std::move(*child));

    Json initialize{{"protocolVersion", kProtocolVersion},
                    {"capabilities", Json::object()},
                    {"clientInfo", Json{{"name", "corv"}, {"version", "0.12.4"}}}};
    auto hello = session->request("initialize", std::move(initialize), deadline.end());
    if (!hello) {
        const auto& failure = hello.error();
        // A time-out here keeps the Initialize kind and so reads "initialize failed: timeout"; the
        // Timeout kind is used for the later requests.
        return SorrelMcpError{Kind::Initialize, failure.why == Why::TimedOut ? "timeout" : failure.text};
    }
    // Sent only after the initialize answer and before the first tools/list, the order the
    // protocol prescribes.
    session->notify("notifications/initialized");

    bool offered = false;
    Json cursor;
    for (;;) {
        // The first page is requested without params; later ones pass back the cursor the server
        // gave.
        Json params = cursor.is_null() ? Json() : Json{{"cursor", cursor}};
        auto page = session->request("tools/list", std::move(params), deadline.end());
        if (!page) {
            if (page.error().why == Why::TimedOut) {
                return SorrelMcpError{Kind::Timeout, "tools/list timed out after " + deadline.waited()};
            }
            return SorrelMcpError{Kind::Service, page.error().text};
        }
        if (page->contains("tools") && (*page)["tools"].is_array()) {
            for (const Json& tool : (*page)["tools"]) {
                // Entries of the wrong shape are skipped, so one malformed tool does not spoil the
                // list. One expected name is enough to accept the server.
                if (tool.is_object() && tool.contains("name") && tool["name"].is_string() &&
                    is_expected_tool(tool["name"].get<std::string>())) {
                    offered = true;
                }
            }
        }
        // A missing or null cursor marks the last page.
        if (!page->contains("nextCursor") || (*page)["nextCursor"].is_null()) break;
        cursor = (*page)["nextCursor"];
    }
    if (!offered) return SorrelMcpError{Kind::Tool, "sorrel-mcp did not expose expected tools"};
    return session;
}

Result<std::string, SorrelMcpError> call_sorrel_intents_tool(SorrelMcpSession& session, const Json& arguments,
                                                             const MemoryDeadline& deadline) {
    using Kind = SorrelMcpError::Kind;
    auto answer =
        session.request("tools/call", Json{{"name", "sorrel_intents"}, {"arguments", arguments}}, deadline.end());
    if (!answer) {
        if (answer.error().why == SorrelMcpSession::Failure::Why::TimedOut) {
            return SorrelMcpError{Kind::Timeout, "sorrel_intents timed out after " + deadline.waited()};
        }
        return SorrelMcpError{Kind::Service, answer.error().text};
    }
    const Json& result = *answer;
    // A tool can fail inside a successful protocol answer, so this is checked apart from the
    // request error. Only a JSON true counts, not the string "true".
    if (result.contains("isError") && result["isError"] == true) return SorrelMcpError{Kind::Tool, compact(result)};
    Json value;
    // Structured content wins over text; otherwise only the first content item is looked at, and
    // only if it is of type "text".
    if (result.contains("structuredContent")) {
        value = result["structuredContent"];
    } else if (result.contains("content") && result["content"].is_array() && !result["content"].empty()) {
        const Json& first = result["content"][0];
        if (first.is_object() && first.value("type", "") == "text" && first.contains("text") &&
            first["text"].is_string()) {
            auto parsed = parse_content_text(first["text"].get<std::string>());
            if (!parsed) return SorrelMcpError{Kind::Parse, parsed.error()};
            value = std::move(*parsed);
        }
    }
    // A JSON string is returned without its quotes, anything else as compact JSON. If neither form
    // of content was found, value is still null and the result is the text "null".
    return value.is_string() ? value.get<std::string>() : compact(value);
}

}  // namespace corv::analyzer::findings
