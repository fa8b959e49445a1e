// The bridge to the outside context tool against the fake in
// tests/support/fake_sorrel.py, over its command line and its MCP server:
// what is sent, what is read back, the failures, the bounded waits, and that
// no child of the tool is left behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "findings/context/sorrel_cli.h"
#include "findings/context/sorrel_client.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

using testing::ScopedEnv;

// Runs the bridge end to end against a scripted tool that is steered by environment variables and
// logs its process ids and what it was sent. run_fake sets the environment, opens a session,
// repeats one question, closes the session, and returns the answer, stderr, log and elapsed time.
// The tests then compare these for command line, server and automatic mode. The client has to be
// gone before the log is checked, or its child could still be running. The last tests call the
// probe and the settings functions directly.
const std::string kFake = std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py";

// The intents are those of the last fetch, since each one overwrites the one before. The time
// covers opening the session, all fetches and closing it.
struct FakeRun {
    std::vector<IntentRecord> intents;
    std::string stderr_text;
    std::vector<std::string> log;
    std::chrono::milliseconds took{};
};

// A file that does not exist gives an empty list, which is how a fake that never started shows up.
std::vector<std::string> read_lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Every process the fake logged as started is gone (and reaped).
void expect_no_fake_left(const std::vector<std::string>& log) {
    for (const std::string& line : log) {
        if (!line.starts_with("pid ")) continue;
        // Skips the four characters of "pid ", so "pid 4711" gives 4711.
        const pid_t pid = std::stoi(line.substr(4));
        // Signal 0 sends nothing and just asks whether the process exists. A child that has ended
        // but was not waited for still exists, so ESRCH proves it was reaped too.
        EXPECT_TRUE(::kill(pid, 0) != 0 && errno == ESRCH) << "left behind: " << pid;
    }
}

// One client in `mode` with the fake behaving as `behaviour`; `fetches` asks
// that many times with the same question, all within one memory step of
// `step_secs` seconds.
FakeRun run_fake(const std::string& mode, const std::string& behaviour, int fetches = 1,
                 ProjectScope scope = {ProjectScope::One{"proj"}}, const std::string& step_secs = "1") {
    // Each run gets its own directory, so a log never holds lines of an earlier run.
    corv::testing::TempDir dir;
    const auto log_path = dir.path() / "log";
    ScopedEnv env("CORV_SORREL_MODE", mode);
    // The same script plays both the command line tool and the server, so both variables point to
    // it.
    env.set("CORV_SORREL_BINARY", kFake);
    env.set("SORREL_MCP_BINARY", kFake);
    env.set("FAKE_SORREL_BEHAVIOUR", behaviour);
    env.set("FAKE_SORREL_LOG", log_path.string());
    env.set("CORV_DEBUG", "1");
    env.set("CORV_SORREL_TIMEOUT_SECS", step_secs);
    FakeRun run;
    ::testing::internal::CaptureStderr();
    const auto started = std::chrono::steady_clock::now();
    {
        // The inner block destroys the client before the clock is read, so a slow shutdown counts
        // towards the time, and before the log is searched for processes left running.
        auto client = sorrel_mcp_session(std::move(scope));
        for (int fetch = 0; fetch < fetches; ++fetch) run.intents = fetch_sorrel_intents(*client, 168, 100);
    }
    run.took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    // Ends the capture begun above. gtest allows one stderr capture at a time, so a return between
    // the two would break the next run.
    run.stderr_text = ::testing::internal::GetCapturedStderr();
    run.log = read_lines(log_path);
    expect_no_fake_left(run.log);
    return run;
}

// Process ids differ from run to run, so they are dropped before logs are compared or counted.
std::vector<std::string> without_pids(const std::vector<std::string>& log) {
    std::vector<std::string> kept;
    for (const std::string& line : log) {
        if (!line.starts_with("pid ")) kept.push_back(line);
    }
    return kept;
}

TEST(SorrelBridge, CommandLineRunAndCache) {
    const FakeRun run = run_fake("cli", "answer", 2);
    ASSERT_EQ(run.intents.size(), 1u);
    EXPECT_EQ(run.intents[0].summary, "zzzz qqqq");
    // Asked once: the second question came from the cache.
    EXPECT_EQ(
        without_pids(run.log),
        std::vector<std::string>{R"(["intents", "-p", "proj", "-H", "168", "--limit", "100", "--emit", "json"])"});
}

TEST(SorrelBridge, CommandLineFailures) {
    // The step is long enough for every run on a busy machine: the breaker,
    // not the deadline, must be what stops the fourth.
    const FakeRun failed = run_fake("cli", "exit3", 4, {ProjectScope::One{"proj"}}, "60");
    EXPECT_TRUE(failed.intents.empty());
    // 768 is the raw wait status, not the exit code: the code sits in the second byte, and 3 * 256
    // = 768.
    EXPECT_NE(failed.stderr_text.find(
                  R"(sorrel exited with ExitStatus(unix_wait_status(768)) (args=["intents", "-p", "proj", )"
                  R"("-H", "168", "--limit", "100", "--emit", "json"]): stderr=broken bucket)"),
              std::string::npos);
    // Three failures open the breaker: the notice once, no fourth run.
    const std::string notice = "[corvane::sorrel] sorrel unavailable, atlas without overlay";
    // Equal first and last positions mean the notice appears at most once. They are also equal
    // when it is absent, which is why the next check is needed.
    EXPECT_EQ(failed.stderr_text.find(notice), failed.stderr_text.rfind(notice));
    EXPECT_NE(failed.stderr_text.find(notice), std::string::npos);
    // Each run logs one line beside its pid. Three lines for one repeated question also show that
    // a failure is not cached as an answer.
    EXPECT_EQ(without_pids(failed.log).size(), 3u);

    const FakeRun slow = run_fake("cli", "sleep");
    EXPECT_TRUE(slow.intents.empty());
    // Matches up to the decimal point, because the fraction of the measured wait varies.
    EXPECT_NE(slow.stderr_text.find("[corvane::sorrel] timeout after 1."), std::string::npos) << slow.stderr_text;
    EXPECT_LT(slow.took, std::chrono::seconds(4));

    const FakeRun garbage = run_fake("cli", "garbage");
    EXPECT_TRUE(garbage.intents.empty());
    EXPECT_NE(garbage.stderr_text.find("intents JSON parse error: array="), std::string::npos);

    const FakeRun all = run_fake("cli", "answer", 1, ProjectScope{ProjectScope::All{}});
    EXPECT_TRUE(all.intents.empty());
    // No log at all, not even a pid: the scope is refused before a process is started.
    EXPECT_TRUE(all.log.empty());
    EXPECT_NE(all.stderr_text.find("intents: ProjectScope::All has no CLI shape"), std::string::npos);
}

TEST(SorrelBridge, McpSession) {
    const FakeRun run = run_fake("mcp", "answer", 2);
    ASSERT_EQ(run.intents.size(), 1u);
    EXPECT_EQ(run.intents[0].session_id, "s1");
    const std::vector<std::string> log = without_pids(run.log);
    ASSERT_EQ(log.size(), 5u);  // the ping answer, then one call only
    EXPECT_NE(log[0].find(R"("method":"initialize","params":{"protocolVersion":"2025-11-25","capabilities":{},)"
                          R"("clientInfo":{"name":"corv","version":"0.12.4"}})"),
              std::string::npos);
    // The server sends its own request, id 99, before the handshake is over. The client has to
    // answer it there and not take it for the reply to initialize.
    EXPECT_EQ(log[1], R"({"jsonrpc":"2.0","id":99,"result":{}})");
    EXPECT_EQ(log[2], R"({"jsonrpc":"2.0","method":"notifications/initialized"})");
    EXPECT_NE(log[3].find(R"("method":"tools/list")"), std::string::npos);
    // This compares text, so the order of the argument keys counts as well as their values.
    EXPECT_NE(log[4].find(R"("method":"tools/call","params":{"name":"sorrel_intents","arguments":)"
                          R"({"emit":"json","hours":168,"limit":100,"project":"proj"}})"),
              std::string::npos);
}

TEST(SorrelBridge, McpAnswersAndFailures) {
    struct Case {
        std::string behaviour;
        std::size_t intents;
        std::string stderr_part;
    };
    // An empty stderr part is found in any text, so the first two rows check just the intents.
    // Failures while opening the session read "MCP unavailable", later ones "MCP call failed".
    // This mode does not turn to the command line, hence no intents.
    const std::vector<Case> cases{
        {"three_pages", 1, ""},
        {"structured", 1, ""},
        {"wrong_tools", 0, "[corvane::sorrel] MCP unavailable: tool error: sorrel-mcp did not expose expected tools\n"},
        {"no_initialize", 0, "[corvane::sorrel] MCP unavailable: initialize failed: timeout\n"},
        {"is_error", 0,
         R"(MCP call failed in hard mode: tool error: {"content":[{"type":"text","text":"no bucket"}],)"},
        {"bad_text", 0, "MCP call failed in hard mode: parse error: key must be a string at line 1 column 2"},
        {"sleep", 0, "corvane: SORREL MCP timeout in hard MCP mode (CORV_SORREL_MODE=mcp). Returning empty result."},
    };
    for (const Case& c : cases) {
        const FakeRun run = run_fake("mcp", c.behaviour);
        EXPECT_EQ(run.intents.size(), c.intents) << c.behaviour;
        EXPECT_NE(run.stderr_text.find(c.stderr_part), std::string::npos) << c.behaviour << ": " << run.stderr_text;
        EXPECT_LT(run.took, std::chrono::seconds(4)) << c.behaviour;
    }
}

TEST(SorrelBridge, AutoFallsBackToCommandLine) {
    // The same behaviour yields nothing in mcp mode. Here the command line still answers, so one
    // intent arrives and the notice names the fallback.
    const FakeRun run = run_fake("auto", "wrong_tools");
    ASSERT_EQ(run.intents.size(), 1u);
    EXPECT_NE(run.stderr_text.find("MCP unavailable; falling back to SORREL CLI: tool error:"), std::string::npos);
}

TEST(SorrelBridge, SettingsAndScopes) {
    // An optional plus and digits are accepted. A unit, a leading space, a minus, zero and a
    // number too big for 64 bits all give the default of 3.
    const std::vector<std::pair<const char*, std::uint64_t>> timeouts{
        {"+30", 30}, {"30s", 3}, {" 30", 3}, {"-5", 3}, {"0", 3}, {"123456789012345678901", 3}, {"7", 7}};
    for (const auto& [text, secs] : timeouts) {
        ScopedEnv env("CORV_SORREL_TIMEOUT_SECS", text);
        EXPECT_EQ(sorrel_cli_timeout(), secs) << text;
    }
    {
        // The mode is trimmed and its case ignored, unlike the timeout, where a leading space is
        // refused.
        ScopedEnv env("CORV_SORREL_MODE", " MCP ");
        EXPECT_EQ(sorrel_mode(), SorrelMode::Mcp);
    }
    const ProjectScope many{ProjectScope::Many{{"b", "a"}}};
    // The key sorts the projects, so {b, a} and {a, b} share one. The requested project is the
    // first as given, "b", and an empty first entry gives none instead of moving on to "x".
    EXPECT_EQ(scope_key(many), "m:a,b");
    EXPECT_EQ(requested_project(many), std::optional<std::string>("b"));
    EXPECT_EQ(requested_project(ProjectScope{ProjectScope::Many{{"", "x"}}}), std::nullopt);
    EXPECT_EQ(scope_key(ProjectScope{ProjectScope::All{}}), "a:*");

    ScopedEnv env("CORV_SORREL_BINARY", kFake);
    env.set("FAKE_SORREL_BEHAVIOUR", "answer");
    EXPECT_EQ(probe_sorrel_cli(MemoryDeadline::from_now()), SorrelCliProbe::Answers);
    env.set("FAKE_SORREL_BEHAVIOUR", "sleep");
    // A new deadline for each probe, so that time spent by one does not turn the next into a
    // timeout.
    EXPECT_EQ(probe_sorrel_cli(MemoryDeadline::from_now()), SorrelCliProbe::TimedOut);
    env.set("CORV_SORREL_BINARY", "/nonexistent/sorrel");
    EXPECT_EQ(probe_sorrel_cli(MemoryDeadline::from_now()), SorrelCliProbe::Unavailable);
}

// A tool that hangs as server and as command line costs the step one
// deadline in all (not one per wait), and the probe after it, of the same
// step, does not wait again; the step says how long it really waited.
TEST(SorrelBridge, AHangingToolCostsOneDeadline) {
    const FakeRun hung = run_fake("auto", "sleep");
    EXPECT_TRUE(hung.intents.empty());
    // Two full waits of one second would take at least 2000 ms, so staying below 1900 shows that
    // server and command line share one deadline.
    EXPECT_LT(hung.took, std::chrono::milliseconds(1900));

    ScopedEnv env("CORV_SORREL_BINARY", kFake);
    env.set("FAKE_SORREL_BEHAVIOUR", "sleep");
    env.set("CORV_SORREL_TIMEOUT_SECS", "1");
    MemoryStep step;
    const MemoryDeadline& deadline = step.deadline();
    EXPECT_EQ(probe_sorrel_cli(deadline), SorrelCliProbe::TimedOut);
    const auto started = std::chrono::steady_clock::now();
    // Same step, so its deadline is already spent: the probe reports the timeout at once, within
    // 100 ms.
    EXPECT_EQ(probe_sorrel_cli(step.deadline()), SorrelCliProbe::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_TRUE(deadline.waited().starts_with("1.")) << deadline.waited();
}

}  // namespace
}  // namespace corv::analyzer::findings
