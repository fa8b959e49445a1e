// The bounds of MCP sessions: at most 64 tool calls in flight in one session,
// at most 64 HTTP sessions (the longest idle one makes room for a new one),
// and 30 idle minutes before an HTTP session closes.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "mcp-server/src/protocol/mcp_session.h"
#include "mcp-server/src/protocol/worker_pool.h"
#include "mcp-server/src/transport/http_sessions.h"
#include "tests/mcp-server/mcp_lines.h"

namespace corv::mcp {
namespace {

using namespace corv::mcp::testing;
using namespace std::chrono_literals;

// Holds every worker of a pool until released, so that work posted after it
// stays queued.
class PoolGate {
public:
    explicit PoolGate(WorkerPool& pool) {
        // More than any machine's cores: every worker takes one.
        for (int i = 0; i < 1024; ++i) {
            pool.post([this] {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return open_; });
            });
        }
    }
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        released_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool open_ = false;
};

TEST(McpSessionLimits, TheCallBeyondSixtyFourInFlightIsRefusedAtOnce) {
    WorkerPool pool;
    PoolGate gate(pool);
    std::mutex answers_mutex;
    std::vector<nlohmann::json> answers;
    const McpSession::Reply reply = [&](const std::string& line) {
        std::lock_guard lock(answers_mutex);
        answers.push_back(nlohmann::json::parse(line));
    };
    McpSession session(pool);
    ASSERT_TRUE(session.handle(initialize_line(0), reply));
    const std::string arguments = R"({"project":"/nonexistent/corv-session-limits"})";
    for (int id = 1; id <= max_calls_in_flight; ++id) ASSERT_TRUE(session.handle(tool_call_line(id, "tree", arguments), reply));
    ASSERT_TRUE(session.handle(tool_call_line(65, "tree", arguments), reply));
    {
        std::lock_guard lock(answers_mutex);
        ASSERT_EQ(answers.size(), 2u);  // initialize's, and the refusal
        EXPECT_EQ(answers[1]["id"], 65);
        EXPECT_EQ(answers[1]["error"]["code"], -32000);
        EXPECT_EQ(answers[1]["error"]["message"], "server busy: 64 calls in flight");
    }
    gate.open();
    ASSERT_TRUE(session.wait_for_calls(60s));
    std::lock_guard lock(answers_mutex);
    EXPECT_EQ(answers.size(), 2u + max_calls_in_flight);
    for (std::size_t i = 2; i < answers.size(); ++i) EXPECT_TRUE(answers[i].contains("result")) << answers[i].dump();
}

TEST(HttpSessionLimits, TheLongestIdleMakesRoomAndIdleSessionsClose) {
    WorkerPool pool;
    std::atomic<std::chrono::steady_clock::rep> ticks{0};
    const auto now = [&ticks] { return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(ticks.load())); };
    const auto advance = [&ticks](std::chrono::steady_clock::duration by) { ticks += by.count(); };
    HttpSessionTable table(pool, now);

    std::vector<std::shared_ptr<HttpSession>> sessions;
    for (std::size_t i = 0; i < max_http_sessions; ++i) {
        advance(1s);
        sessions.push_back(table.open());
    }
    advance(1s);
    ASSERT_NE(table.find(sessions[0]->id()), nullptr);  // in use again: now the most recent
    advance(1s);
    const auto newcomer = table.open();
    EXPECT_TRUE(sessions[1]->closed());
    EXPECT_EQ(table.find(sessions[1]->id()), nullptr);
    EXPECT_FALSE(sessions[0]->closed());
    EXPECT_NE(table.find(sessions[2]->id()), nullptr);

    // Exactly 30 idle minutes is still open; a moment more is not.
    advance(std::chrono::duration_cast<std::chrono::steady_clock::duration>(session_idle_limit));
    EXPECT_NE(table.find(newcomer->id()), nullptr);
    advance(session_idle_limit + 1ns);
    EXPECT_EQ(table.find(newcomer->id()), nullptr);
    EXPECT_TRUE(newcomer->closed());
    EXPECT_TRUE(sessions[0]->closed());
}

}  // namespace
}  // namespace corv::mcp
