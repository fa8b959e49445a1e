// The MCP sessions of the HTTP transport: ids of 128 random bits in
// lower-case hex, at most 64 at a time (the longest idle one is closed to
// admit a new one), closed after 30 idle minutes, by DELETE or at shutdown.
// A closed session's pending answers are dropped and its open streams end.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "mcp-server/src/protocol/mcp_session.h"

namespace corv::mcp {

inline constexpr std::size_t max_http_sessions = 64;
inline constexpr std::chrono::minutes session_idle_limit{30};

// The time that idle expiry reads; tests set it by hand.
using SessionClock = std::function<std::chrono::steady_clock::time_point()>;

class HttpSession {
public:
    HttpSession(std::string id, WorkerPool& pool, SessionClock clock)
        : id_(std::move(id)), mcp_(pool), clock_(std::move(clock)) {
        touch();
    }

    const std::string& id() const { return id_; }
    McpSession& mcp() { return mcp_; }
    bool closed() const { return closed_; }
    void touch();
    std::chrono::steady_clock::time_point last_active() const;

    // Runs `wake` once when the session closes (at once when it is closed).
    void on_close(std::function<void()> wake);
    void close();

private:
    std::string id_;
    McpSession mcp_;
    SessionClock clock_;
    std::atomic<bool> closed_{false};
    std::atomic<std::chrono::steady_clock::rep> last_active_{0};
    std::mutex wake_mutex_;
    std::vector<std::function<void()>> wakes_;
};

class HttpSessionTable {
public:
    explicit HttpSessionTable(WorkerPool& pool, SessionClock clock = &std::chrono::steady_clock::now)
        : pool_(pool), clock_(std::move(clock)) {}

    std::shared_ptr<HttpSession> open();
    // Nothing for an unknown, closed or expired id.
    std::shared_ptr<HttpSession> find(std::string_view id);
    bool close(std::string_view id);
    void close_all();

private:
    void close_expired_locked();

    WorkerPool& pool_;
    SessionClock clock_;
    std::mutex mutex_;
    std::map<std::string, std::shared_ptr<HttpSession>, std::less<>> sessions_;
};

}  // namespace corv::mcp
