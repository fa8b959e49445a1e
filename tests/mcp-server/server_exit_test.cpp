// What the server started does not outlive it: the outside memory tool's
// server, still starting when a context call passed its deadline, is gone
// once the server has exited.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/mcp-server/project_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using namespace corv::mcp::testing;
using nlohmann::json;

// The pid the stand-in wrote to its log; 0 until it has.
pid_t logged_pid(const fs::path& log) {
    std::ifstream file(log);
    std::string word;
    pid_t pid = 0;
    while (file >> word) {
        if (word == "pid") file >> pid;
    }
    return pid;
}

bool running(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    // A zombie has ended: only its parent has yet to reap it.
    return !text.empty() && text.find(") Z") == std::string::npos;
}

TEST(ServerExit, TheMemoryToolsServerEndsWithTheServer) {
    corv::testing::TempDir base;
    const fs::path repo = make_project_fixture(base.path());
    const fs::path log = base.path() / "fake.log";
    ProjectServer server(repo, {{"CORV_MCP_CONTEXT_DEADLINE_SECS", "1"},
                                {"SORREL_MCP_BINARY", fake_sorrel_path()},
                                {"CORV_SORREL_BINARY", fake_sorrel_path()},
                                {"FAKE_SORREL_BEHAVIOUR", "no_initialize"},
                                {"FAKE_SORREL_LOG", log.string()},
                                {"CORV_SORREL_TIMEOUT_SECS", "60"}});
    EXPECT_EQ(json::parse(call_failure(server.child, "context", json::object()))["error"], "deadline_exceeded");
    const pid_t memory = logged_pid(log);
    ASSERT_GT(memory, 1) << "the outside tool was not started";
    EXPECT_TRUE(running(memory));

    EXPECT_EQ(server.child.finish(), 0);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running(memory) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(running(memory)) << "pid " << memory << " outlived the server";
    if (running(memory)) ::kill(memory, SIGKILL);
}

}  // namespace
}  // namespace corv::mcp
