// One MCP session: its server object, whether `initialize` came, and the tool
// calls in flight. Every message is answered (malformed input included) and
// none ends the session. Tool calls run on the worker pool, concurrently, at
// most `max_calls_in_flight` at a time; every other request is answered at
// once on the calling thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace corv::mcp {

class WorkerPool;

inline constexpr int max_calls_in_flight = 64;

class McpSession {
public:
    // Takes one whole JSON-RPC line; may be called from a worker thread, and
    // later than the message that caused it.
    using Reply = std::function<void(const std::string& line)>;

    explicit McpSession(WorkerPool& pool);
    ~McpSession();
    McpSession(const McpSession&) = delete;
    McpSession& operator=(const McpSession&) = delete;

    // Handles one message text; returns whether it will be answered (false for
    // notifications and responses).
    bool handle(std::string_view text, Reply reply);

    // The answer to a line that was too long to be read.
    static std::string oversized_line_answer();

    bool initialized() const;
    // Waits until no call is in flight, at most `limit`; whether that came.
    bool wait_for_calls(std::chrono::milliseconds limit);
    // Answers of calls still running are dropped from now on.
    void close();

private:
    struct State;
    std::shared_ptr<State> state_;
    WorkerPool& pool_;
};

}  // namespace corv::mcp
