// Running other programs: always from an argument vector, never through a
// shell. `run_process` waits for the child and captures its output;
// `spawn_detached` starts a child in its own session and does not wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "platform/unique_fd.h"

namespace corv::platform {

struct ProcessSpec {
    // argv[0] is the program: a path when it holds a '/', else looked up in PATH.
    std::vector<std::string> argv{};
    std::optional<std::string> cwd{};
    // The child inherits this process's environment, minus `env_remove`,
    // with `env_set` added or replacing.
    std::vector<std::pair<std::string, std::string>> env_set{};
    std::vector<std::string> env_remove{};
    // Written to the child's standard input through a pipe; without it the
    // child reads /dev/null.
    std::optional<std::string> stdin_text{};
    // After this long the child's whole process group is killed (SIGKILL).
    std::optional<std::chrono::milliseconds> timeout{};
};

struct ProcessResult {
    std::string stdout_text{};
    std::string stderr_text{};
    std::optional<int> exit_code{};    // set when the child exited
    std::optional<int> term_signal{};  // set when a signal ended it
    bool timed_out = false;

    bool success() const { return exit_code == 0; }
};

// A stop check for the children this thread waits for, installed for one
// scope (a server request that its client may cancel). While one is
// installed, waits look at it every 20 ms; when it answers true, the child's
// process group is killed and reaped as on a time-out.
class StopWhen {
public:
    explicit StopWhen(std::function<bool()> check);
    ~StopWhen();
    StopWhen(const StopWhen&) = delete;
    StopWhen& operator=(const StopWhen&) = delete;

private:
    std::function<bool()> previous_;
};
// Whether the check installed on this thread asks to stop; false without one.
bool stop_requested();
// The longest a wait of this thread may block before it looks again:
// `wanted`, or 20 ms while a stop check is installed (-1 waits forever).
int stop_poll_ms(int wanted);

// Runs the child to its end (or its time-out, or a stop) and collects both
// output streams. Failing to start it (a missing program gives NotFound, a bad
// working directory its own error) is an Error; a child that fails is not.
Result<ProcessResult> run_process(const ProcessSpec& spec);

struct DetachedSpec {
    std::vector<std::string> argv{};
    std::optional<std::string> cwd{};
    std::vector<std::pair<std::string, std::string>> env_set{};
    std::vector<std::string> env_remove{};
    // Standard output and error go to this open descriptor (a log file, say);
    // without it they go to /dev/null. Standard input is always /dev/null.
    std::optional<int> log_fd{};
};

// Starts the child in a new session (no controlling terminal, its own
// process group) and returns its pid without waiting for it. Reaping it
// (waitpid) is the caller's business; a short-lived caller may leave it.
Result<pid_t> spawn_detached(const DetachedSpec& spec);

// Starts a companion: a child in this process's group (an interrupt typed in
// the terminal reaches both), reading /dev/null and writing to our standard
// output and error. Returns its pid without waiting for it.
Result<pid_t> spawn_companion(const std::vector<std::string>& argv);

// A child spoken to over pipes: we write its standard input and read its
// standard output; its standard error goes to /dev/null. It leads a new
// process group, so `kill_process_group(pid)` reaches whatever it started.
struct PipedChild {
    pid_t pid = -1;
    UniqueFd input{};   // the child's standard input
    UniqueFd output{};  // the child's standard output
};
Result<PipedChild> spawn_piped(const std::vector<std::string>& argv);
// One write(2) to a pipe whose reader may be gone: EPIPE instead of
// SIGPIPE, whether or not this process ignores the signal.
ssize_t write_without_sigpipe(int fd, std::string_view data);
// Sends SIGKILL to the whole process group `group`.
void kill_process_group(pid_t group);

// A started child asked about without waiting.
enum class ChildState { Running, Exited, Unknown };
struct ChildPoll {
    ChildState state = ChildState::Unknown;
    int status = -1;  // when Exited: the exit code, or 128 + the signal
};
// Reaps `pid` (our child) when it has ended; never waits.
ChildPoll poll_child(pid_t pid);
// Waits for our child `pid` to end: its exit code, or 128 + the signal.
Result<int> wait_child(pid_t pid);

// Runs the child with standard input from /dev/null and this process's
// standard output and error, and waits for it: its exit code, or nothing
// when a signal ended it. Failing to start it (NotFound for a missing
// program) is an Error.
Result<std::optional<int>> run_attached(const std::vector<std::string>& argv);

}  // namespace corv::platform
