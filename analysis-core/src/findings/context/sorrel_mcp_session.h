// The MCP side of the outside context tool: its server "sorrel-mcp" started
// as a child that speaks JSON-RPC, one message per line, over its standard
// streams. A small synchronous client: every read has a deadline of the
// tool's time-out, and releasing a session ends the server's process group.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

#include "findings/context/memory_deadline.h"
#include "common/error/result.h"
#include "platform/process.h"

namespace corv::analyzer::findings {

struct SorrelMcpError {
    enum class Kind { Spawn, Initialize, Timeout, Service, Tool, Parse };
    Kind kind;
    std::string detail;  // for Timeout: the step that ran out of time

    // As printed; a time-out shows the time-out setting read now.
    std::string message() const;
};

class SorrelMcpSession {
public:
    explicit SorrelMcpSession(platform::PipedChild child);
    ~SorrelMcpSession();
    SorrelMcpSession(const SorrelMcpSession&) = delete;
    SorrelMcpSession& operator=(const SorrelMcpSession&) = delete;

    // One request and its answer's "result", by `deadline`. Calls on one
    // session run one at a time.
    struct Failure {
        enum class Why { TimedOut, Closed, TooLarge, ErrorAnswer } why;
        std::string text;
    };
    Result<nlohmann::ordered_json, Failure> request(const std::string& method, nlohmann::ordered_json params,
                                                    std::chrono::steady_clock::time_point deadline);
    void notify(const std::string& method);

private:
    bool send(const nlohmann::ordered_json& message);

    platform::PipedChild child_;
    std::string pending_;  // bytes read past the last whole line
    std::int64_t next_id_ = 0;
    std::mutex mutex_;
};

// Starts the server, completes the handshake and checks that it offers one
// of the expected tools.
Result<std::unique_ptr<SorrelMcpSession>, SorrelMcpError> open_sorrel_mcp_session(const MemoryDeadline& deadline);
// Calls "sorrel_intents" with `arguments`: the answer's text.
Result<std::string, SorrelMcpError> call_sorrel_intents_tool(SorrelMcpSession& session,
                                                             const nlohmann::ordered_json& arguments,
                                                             const MemoryDeadline& deadline);

}  // namespace corv::analyzer::findings
