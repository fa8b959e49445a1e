// The process runner: captured streams, stdin, environment, time-outs, and
// detached children.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace corv::platform {
namespace {

using namespace std::chrono_literals;

ProcessResult run_ok(ProcessSpec spec) {
    // A limit for specs that set none, so a hung child ends as a failed check and does not block
    // the test program.
    if (!spec.timeout) spec.timeout = 30s;
    auto result = run_process(spec);
    EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
    // After a failed start the caller gets an empty result, and its own checks go on against that.
    return result.ok() ? std::move(result).value() : ProcessResult{};
}

// A process that is gone or only a zombie waiting for its reaper.
bool is_dead(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat) return true;
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may itself hold spaces or parentheses, so the search is for the last
    // one. In "42 (sh) Z 1" it is at index 6, and the state letter is two further on, at 8.
    auto after_name = line.rfind(')');
    return after_name != std::string::npos && line.substr(after_name + 2, 1) == "Z";
}

TEST(RunProcess, CapturesBothStreamsAndTheExitCode) {
    ProcessResult result = run_ok({.argv = {"sh", "-c", "echo out; echo err >&2; exit 3"}});
    EXPECT_EQ(result.stdout_text, "out\n");
    EXPECT_EQ(result.stderr_text, "err\n");
    EXPECT_EQ(result.exit_code, 3);
    EXPECT_FALSE(result.term_signal);
    EXPECT_FALSE(result.timed_out);
    EXPECT_FALSE(result.success());
}

TEST(RunProcess, LargeOutputOnBothStreamsDoesNotDeadlock) {
    // Each stream carries far more than a pipe holds by default, and both fill at once. A runner
    // that drained one to its end before the other could leave a writer stuck. The final `wait`
    // keeps the shell alive until the background `head` is done.
    ProcessResult result =
        run_ok({.argv = {"sh", "-c", "head -c 3000000 /dev/zero >&2 & head -c 3000000 /dev/zero; wait"}});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.stdout_text.size(), 3'000'000u);
    EXPECT_EQ(result.stderr_text.size(), 3'000'000u);
    EXPECT_TRUE(result.success());
}

TEST(RunProcess, StdinIsTheNullDeviceByDefault) {
    auto started = std::chrono::steady_clock::now();
    // `cat` ends only when its input does, so an inherited terminal or open pipe would hold it
    // until the time-out.
    ProcessResult result = run_ok({.argv = {"cat"}, .timeout = 10s});
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.stdout_text, "");
    EXPECT_TRUE(result.success());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(RunProcess, StdinTextIsFedThroughAPipe) {
    std::string text;
    // This makes about 2.3 MB, more than the pipes hold by default, so the runner has to read
    // output while it is still feeding input.
    for (int i = 0; i < 200'000; ++i) text += "line " + std::to_string(i) + "\n";
    ProcessResult result = run_ok({.argv = {"cat"}, .stdin_text = text});
    EXPECT_EQ(result.stdout_text, text);
}

TEST(RunProcess, AChildThatIgnoresItsInputStillEnds) {
    // `true` exits without reading, so most of the 5 MB can never be delivered. The broken pipe
    // must not turn into an error of the run.
    ProcessResult result = run_ok({.argv = {"true"}, .stdin_text = std::string(5'000'000, 'x')});
    EXPECT_TRUE(result.success());
}

TEST(RunProcess, TimeOutKillsTheChildAndItsGrandchildQuickly) {
    auto started = std::chrono::steady_clock::now();
    // The grandchild keeps the output pipe open; only killing the group ends it.
    ProcessResult result = run_ok({.argv = {"sh", "-c", "sleep 30 & echo $!; sleep 30"}, .timeout = 300ms});
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.term_signal, SIGKILL);
    EXPECT_FALSE(result.exit_code);
    // Output read before the kill is kept, and so the grandchild's pid is known. Empty text would
    // give 0, which the next check stops before it is used as a pid.
    pid_t grandchild = std::atoi(result.stdout_text.c_str());
    ASSERT_GT(grandchild, 1) << result.stdout_text;
    bool dead = false;
    // The kill takes effect asynchronously, so death is polled for up to 200 times 10 ms, about 2
    // seconds.
    for (int i = 0; i < 200 && !(dead = is_dead(grandchild)); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(dead);
}

TEST(RunProcess, TimeOutAlsoHoldsAfterTheChildClosesItsOutput) {
    auto started = std::chrono::steady_clock::now();
    // The shell closes both output streams at once and then sleeps. End of output is thus not the
    // end of the child, and the limit must also cover the wait for its exit.
    ProcessResult result = run_ok({.argv = {"sh", "-c", "exec >&- 2>&-; sleep 30"}, .timeout = 300ms});
    EXPECT_TRUE(result.timed_out);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(RunProcess, AStopCheckEndsTheChildGroupWithoutATimeOut) {
    const auto started = std::chrono::steady_clock::now();
    ProcessResult result;
    {
        // The check holds for the enclosing block and turns true 200 ms after `started`, long
        // before the 30 s limit that `run_ok` fills in.
        const StopWhen stop([started] { return std::chrono::steady_clock::now() - started > 200ms; });
        result = run_ok({.argv = {"sh", "-c", "sleep 30 & sleep 30"}});
    }
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    // A run ended by the stop check is reported just like a time-out: the flag is set and the
    // signal is SIGKILL.
    EXPECT_TRUE(result.timed_out);
    EXPECT_EQ(result.term_signal, SIGKILL);
    EXPECT_FALSE(stop_requested()) << "the check ends with its scope";
    // More than 200 ms have passed by now, so a check that outlived its scope would be true from
    // the start of this run.
    EXPECT_TRUE(run_ok({.argv = {"true"}}).success());
}

TEST(RunProcess, MissingProgramIsNotFound) {
    auto result = run_process({.argv = {"corv-no-such-program-xyz"}});
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().kind, ErrorKind::NotFound);
    // A bare name is looked up on PATH while a name with a slash is used as it stands; both must
    // give the same error.
    auto by_path = run_process({.argv = {"/nonexistent/dir/program"}});
    ASSERT_FALSE(by_path.ok());
    EXPECT_EQ(by_path.error().kind, ErrorKind::NotFound);
}

TEST(RunProcess, EnvironmentAdditionsAndRemovals) {
    ::setenv("CORV_PROCESS_TEST_KEEP", "kept", 1);
    ::setenv("CORV_PROCESS_TEST_DROP", "dropped", 1);
    ::setenv("CORV_PROCESS_TEST_REPLACE", "old", 1);
    // `${NAME-unset}` yields "unset" only for a variable that does not exist, which tells a
    // removal from a variable set to the empty string.
    ProcessResult result = run_ok({
        .argv = {"sh", "-c",
                 "printf '%s|%s|%s|%s' \"$CORV_PROCESS_TEST_KEEP\" \"${CORV_PROCESS_TEST_DROP-unset}\" "
                 "\"$CORV_PROCESS_TEST_REPLACE\" \"$CORV_PROCESS_TEST_ADD\""},
        .env_set = {{"CORV_PROCESS_TEST_REPLACE", "new"}, {"CORV_PROCESS_TEST_ADD", "a b;c"}},
        .env_remove = {"CORV_PROCESS_TEST_DROP"},
    });
    EXPECT_EQ(result.stdout_text, "kept|unset|new|a b;c");
}

TEST(RunProcess, ArgumentsAreNeverInterpretedByAShell) {
    ProcessResult result = run_ok({.argv = {"printf", "%s", "$(echo no) ; `x` | >"}});
    EXPECT_EQ(result.stdout_text, "$(echo no) ; `x` | >");
}

TEST(RunProcess, WorkingDirectory) {
    testing::TempDir dir;
    ProcessResult result = run_ok({.argv = {"pwd", "-P"}, .cwd = dir.path().string()});
    // `pwd -P` prints the path with symbolic links resolved, so the expected path is made
    // canonical too.
    EXPECT_EQ(result.stdout_text, std::filesystem::canonical(dir.path()).string() + "\n");
    // A working directory that cannot be entered is an error of the start, not a result with an
    // exit code.
    auto missing = run_process({.argv = {"pwd"}, .cwd = (dir.path() / "missing").string()});
    EXPECT_FALSE(missing.ok());
}

TEST(RunProcess, ReportsTheSignalThatEndedTheChild) {
    ProcessResult result = run_ok({.argv = {"sh", "-c", "kill -TERM $$"}});
    EXPECT_EQ(result.term_signal, SIGTERM);
    EXPECT_FALSE(result.exit_code);
}

TEST(RunProcess, ChildDoesNotInheritAnIgnoredSigpipe) {
    auto previous = ::signal(SIGPIPE, SIG_IGN);
    // Ignored signals stay ignored across exec, so the runner has to restore SIGPIPE for the
    // child. `/proc/self` is sed itself here, so the mask printed is the child's.
    ProcessResult result = run_ok({.argv = {"sed", "-n", "s/^SigIgn:\\t//p", "/proc/self/status"}});
    ::signal(SIGPIPE, previous);
    unsigned long long ignored = std::stoull(result.stdout_text, nullptr, 16);
    // Signal n is bit n-1 of the mask: SIGPIPE is 13, so its bit is 0x1000.
    EXPECT_EQ(ignored & (1ull << (SIGPIPE - 1)), 0u) << result.stdout_text;
}

TEST(SpawnDetached, RunsInItsOwnSessionWithOutputToTheLog) {
    testing::TempDir dir;
    std::filesystem::path log = dir.path() / "child.log";
    int log_fd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    ASSERT_GE(log_fd, 0);
    // "done" can appear only once `cat` has met the end of its input, so the child must not be
    // left with an open stdin.
    auto pid = spawn_detached({.argv = {"sh", "-c", "echo out; echo err >&2; cat; echo done"}, .log_fd = log_fd});
    ::close(log_fd);
    ASSERT_TRUE(pid.ok()) << pid.error().message;
    // A session leader's session id equals its pid. This is asked before `waitpid`, because a
    // reaped process has no session to report.
    EXPECT_EQ(::getsid(*pid), *pid);
    int status = 0;
    // The detached process is still a child of this one and can be waited for. Its exit also means
    // the log is complete before it is read.
    ASSERT_EQ(::waitpid(*pid, &status, 0), *pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "out\nerr\ndone\n");
}

TEST(SpawnDetached, MissingProgramIsNotFound) {
    auto pid = spawn_detached({.argv = {"corv-no-such-program-xyz"}});
    ASSERT_FALSE(pid.ok());
    EXPECT_EQ(pid.error().kind, ErrorKind::NotFound);
}

TEST(RunAttached, ExitCodeSignalOrStartError) {
    EXPECT_EQ(run_attached({"sh", "-c", "exit 3"}).value(), 3);
    EXPECT_EQ(run_attached({"sh", "-c", "read line; exit 0"}).value(), 0);  // its input is the null device
    // Death by a signal is a successful call with no exit code, unlike a program that cannot be
    // started, which is an error.
    EXPECT_EQ(run_attached({"sh", "-c", "kill -9 $$"}).value(), std::nullopt);
    Result<std::optional<int>> missing = run_attached({"corv-no-such-program"});
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().kind, ErrorKind::NotFound);
}

}  // namespace
}  // namespace corv::platform
