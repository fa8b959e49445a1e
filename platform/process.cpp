/*
 * Starts child processes through one common routine; the entry points differ in the descriptors
 * they hand over, the process group and who waits. run_process() feeds and drains the pipes and
 * reaps the child itself, while the spawn functions return a pid whose waiting is left to the
 * caller, through poll_child() or wait_child(). A thread-local stop check, installed by StopWhen,
 * cuts run_process() short in the same way as its time-out.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/unique_fd.h"

extern char** environ;

namespace corv::platform {

namespace {

using Clock = std::chrono::steady_clock;

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

// Both ends are close-on-exec, because a write end leaked into another child would hold off end of
// file. The dup2 actions in start_child() give the child copies without that flag.
Result<Pipe> make_pipe() {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Error::from_errno(errno);
    return Pipe{UniqueFd(fds[0]), UniqueFd(fds[1])};
}

Result<UniqueFd> open_dev_null(int flags) {
    int fd = ::open("/dev/null", flags | O_CLOEXEC);
    if (fd < 0) return Error::from_errno(errno);
    return UniqueFd(fd);
}

// The child's environment: ours, minus removed and replaced names, plus the
// additions.
std::vector<std::string> child_environment(const std::vector<std::pair<std::string, std::string>>& env_set,
                                           const std::vector<std::string>& env_remove) {
    // Names in env_set are dropped from the inherited entries too, so the child gets one value for
    // a replaced name, not two.
    auto dropped = [&](std::string_view name) {
        if (std::find(env_remove.begin(), env_remove.end(), name) != env_remove.end()) return true;
        return std::any_of(env_set.begin(), env_set.end(), [&](const auto& entry) { return entry.first == name; });
    };
    std::vector<std::string> entries;
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        if (!dropped(text.substr(0, text.find('=')))) entries.emplace_back(text);
    }
    for (const auto& [name, value] : env_set) entries.push_back(name + "=" + value);
    return entries;
}

// The pointers refer into `texts`, which must outlive them unchanged. The closing null ends the
// list for exec.
std::vector<char*> pointers_to(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (auto& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// RAII holders for the posix_spawn attribute objects.
struct SpawnActions {
    posix_spawn_file_actions_t actions;
    SpawnActions() { posix_spawn_file_actions_init(&actions); }
    ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

struct SpawnAttributes {
    posix_spawnattr_t attributes;
    SpawnAttributes() { posix_spawnattr_init(&attributes); }
    ~SpawnAttributes() { posix_spawnattr_destroy(&attributes); }
};

// NewSession cuts the child off from our terminal. NewGroup makes it a group leader, so
// kill_process_group() also reaches its descendants that stay in the group. Ours leaves it in our
// group, where a Ctrl-C at the terminal reaches both.
enum class ChildGroup { NewSession, NewGroup, Ours };

// The descriptors are borrowed: they must be open during start_child(), which does not close them.
struct ChildSetup {
    int stdin_fd;
    int stdout_fd;
    int stderr_fd;
    ChildGroup group;
};

// Starts the child with the given standard descriptors. Signal dispositions
// and the mask are reset so that the child does not inherit our ignored
// SIGPIPE or blocked signals.
Result<pid_t> start_child(const std::vector<std::string>& argv, const std::optional<std::string>& cwd,
                          const std::vector<std::pair<std::string, std::string>>& env_set,
                          const std::vector<std::string>& env_remove, const ChildSetup& setup) {
    if (argv.empty() || argv.front().empty()) {
        return Error::custom(ErrorKind::InvalidInput, "no program to run");
    }
    SpawnActions actions;
    posix_spawn_file_actions_adddup2(&actions.actions, setup.stdin_fd, STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions.actions, setup.stdout_fd, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions.actions, setup.stderr_fd, STDERR_FILENO);
    // Runs in the child before exec, so our own directory does not change.
    if (cwd) posix_spawn_file_actions_addchdir_np(&actions.actions, cwd->c_str());

    SpawnAttributes attributes;
    sigset_t all_signals;
    sigset_t no_signals;
    sigfillset(&all_signals);
    sigemptyset(&no_signals);
    posix_spawnattr_setsigdefault(&attributes.attributes, &all_signals);
    posix_spawnattr_setsigmask(&attributes.attributes, &no_signals);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (setup.group == ChildGroup::NewSession) {
        flags |= POSIX_SPAWN_SETSID;
    } else if (setup.group == ChildGroup::NewGroup) {
        flags |= POSIX_SPAWN_SETPGROUP;
        // Group 0 means that the child's pid becomes its group id, which is why run_process() can
        // hand the pid to kill_process_group().
        posix_spawnattr_setpgroup(&attributes.attributes, 0);
    }
    posix_spawnattr_setflags(&attributes.attributes, flags);

    // A copy, because posix_spawnp takes pointers to non-const characters.
    std::vector<std::string> arguments = argv;
    std::vector<char*> argument_pointers = pointers_to(arguments);
    std::vector<std::string> environment = child_environment(env_set, env_remove);
    std::vector<char*> environment_pointers = pointers_to(environment);

    pid_t pid = 0;
    int status = posix_spawnp(&pid, argv.front().c_str(), &actions.actions, &attributes.attributes,
                              argument_pointers.data(), environment_pointers.data());
    // posix_spawnp returns the error number rather than setting errno.
    if (status != 0) return Error::from_errno(status);
    return pid;
}

// At most one field is set: an exit with 3 gives exit_code 3, a death by SIGKILL gives term_signal
// 9.
struct WaitStatus {
    std::optional<int> exit_code;
    std::optional<int> term_signal;
};

WaitStatus decode_status(int status) {
    WaitStatus result;
    if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.term_signal = WTERMSIG(status);
    return result;
}

WaitStatus wait_blocking(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return decode_status(status);
}

// Empty while the child still runs. A status that is returned has reaped the child, so its pid
// must not be waited for again.
std::optional<WaitStatus> wait_nonblocking(pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return decode_status(status);
    return std::nullopt;
}

// Rounds up, so 0.2 ms left gives 1, and 0 means that the deadline has come, as exchange_io()
// relies on. Longer waits are cut to 60 seconds; the polling loop simply asks again.
int milliseconds_until(Clock::time_point deadline) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60'000));
}

// Belongs to one thread: a check installed here does not stop processes run by other threads.
// Empty means that nothing can ask for a stop.
thread_local std::function<bool()> stop_check;
constexpr int kStopPollMs = 20;

// Moves data between us and the child until both output pipes are closed
// or the deadline passes. Returns false on time-out or a stop.
bool exchange_io(UniqueFd& stdin_pipe, std::string_view stdin_text, UniqueFd& stdout_pipe, UniqueFd& stderr_pipe,
                 ProcessResult& result, std::optional<Clock::time_point> deadline) {
    std::size_t stdin_offset = 0;
    // A blocking write could stall on a full pipe while the child is itself stalled on output that
    // nobody reads, and neither would move again.
    if (stdin_pipe.valid()) fcntl(stdin_pipe.get(), F_SETFL, fcntl(stdin_pipe.get(), F_GETFL) | O_NONBLOCK);
    char buffer[65536];
    // Input is not part of the condition: once both outputs are closed, text the child has not
    // taken is dropped.
    while (stdout_pipe.valid() || stderr_pipe.valid()) {
        pollfd fds[3];
        nfds_t count = 0;
        auto watch = [&](UniqueFd& fd, short events) {
            if (fd.valid()) fds[count++] = pollfd{fd.get(), events, 0};
        };
        watch(stdout_pipe, POLLIN);
        watch(stderr_pipe, POLLIN);
        watch(stdin_pipe, POLLOUT);
        int wait_ms = deadline ? milliseconds_until(*deadline) : -1;
        // Tested in every round, so a child that writes without pause cannot outrun the deadline.
        if ((deadline && wait_ms == 0) || stop_requested()) return false;
        int ready = ::poll(fds, count, stop_poll_ms(wait_ms));
        if (ready < 0) {
            if (errno == EINTR) continue;
            return true;  // cannot poll: treat the streams as finished
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (fds[i].revents == 0) continue;
            if (fds[i].fd == stdin_pipe.get()) {
                ssize_t written = write_without_sigpipe(stdin_pipe.get(), stdin_text.substr(stdin_offset));
                if (written > 0) stdin_offset += static_cast<std::size_t>(written);
                // An empty text also gets here: nothing is written, 0 >= 0 counts as finished, and
                // closing the pipe gives the child its end of file.
                bool finished = stdin_offset >= stdin_text.size();
                // A child that stopped reading its input (EPIPE) ends the feeding, not the run;
                // its output is still collected.
                if (finished || (written < 0 && errno != EAGAIN && errno != EINTR)) stdin_pipe.reset();
                continue;
            }
            UniqueFd& source = fds[i].fd == stdout_pipe.get() ? stdout_pipe : stderr_pipe;
            std::string& sink = &source == &stdout_pipe ? result.stdout_text : result.stderr_text;
            // A hang-up leads here as well: what is left in the pipe is read first, and the stream
            // is closed once read gives 0.
            ssize_t got = ::read(source.get(), buffer, sizeof buffer);
            if (got > 0) {
                sink.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
                source.reset();
            }
        }
    }
    return true;
}

}  // namespace

// An error means that the child was not started. A non-zero exit, a signal or a time-out is told
// in the result instead.
Result<ProcessResult> run_process(const ProcessSpec& spec) {
    auto stdout_pipe = make_pipe();
    if (!stdout_pipe) return stdout_pipe.take_error();
    auto stderr_pipe = make_pipe();
    if (!stderr_pipe) return stderr_pipe.take_error();

    UniqueFd child_stdin;
    UniqueFd stdin_writer;
    if (spec.stdin_text) {
        auto stdin_pipe = make_pipe();
        if (!stdin_pipe) return stdin_pipe.take_error();
        child_stdin = std::move(stdin_pipe->read_end);
        stdin_writer = std::move(stdin_pipe->write_end);
    } else {
        auto null_input = open_dev_null(O_RDONLY);
        if (!null_input) return null_input.take_error();
        child_stdin = std::move(*null_input);
    }

    // Taken before the spawn, so the time spent starting counts towards the time-out.
    const auto started = Clock::now();
    auto pid = start_child(spec.argv, spec.cwd, spec.env_set, spec.env_remove,
                           ChildSetup{child_stdin.get(), stdout_pipe->write_end.get(),
                                      stderr_pipe->write_end.get(), ChildGroup::NewGroup});
    if (!pid) return pid.take_error();
    // Only the child may hold these ends now, so that end of file means the
    // child (and whatever inherited them) is done.
    child_stdin.reset();
    stdout_pipe->write_end.reset();
    stderr_pipe->write_end.reset();

    std::optional<Clock::time_point> deadline;
    if (spec.timeout) deadline = started + *spec.timeout;

    ProcessResult result;
    std::string_view stdin_text = spec.stdin_text ? std::string_view(*spec.stdin_text) : std::string_view();
    bool in_time = exchange_io(stdin_writer, stdin_text, stdout_pipe->read_end, stderr_pipe->read_end, result,
                               deadline);
    stdin_writer.reset();

    // The streams may close before the child ends; keep the time-out.
    bool timed_out = !in_time;
    std::optional<WaitStatus> status;
    // With neither a deadline nor a stop check, the blocking wait below is enough.
    if (!timed_out && (deadline || stop_check)) {
        // The exit is tested first, so a child that has already ended when the deadline passes is
        // not counted as timed out. The pause between tests is 5 ms.
        while (!(status = wait_nonblocking(*pid)) && (!deadline || Clock::now() < *deadline) && !stop_requested()) {
            timespec pause{0, 5'000'000};
            nanosleep(&pause, nullptr);
        }
        // A stop request ends the loop without a status too, and so is reported as a time-out.
        timed_out = !status;
    }
    if (timed_out) {
        // The kill must come before the wait: until the child is reaped, its pid cannot be given
        // to another process.
        kill_process_group(*pid);
        result.timed_out = true;
    }
    if (!status) status = wait_blocking(*pid);
    result.exit_code = status->exit_code;
    result.term_signal = status->term_signal;
    return result;
}

// The minus sign addresses a whole group, so `group` must be greater than 1: 0 would signal our
// own group, and 1 would become -1, every process we may signal.
void kill_process_group(pid_t group) { ::kill(-group, SIGKILL); }

// Checks nest: the newer one replaces the older until its destructor puts that back. Objects must
// therefore go in reverse order, on the thread that made them.
StopWhen::StopWhen(std::function<bool()> check) : previous_(std::exchange(stop_check, std::move(check))) {}

StopWhen::~StopWhen() { stop_check = std::move(previous_); }

bool stop_requested() { return stop_check && stop_check(); }

// With a check installed, -1 (for ever) becomes 20, 500 becomes 20 and 5 stays 5, so a stop is
// noticed within about 20 ms. Without one, `wanted` is returned as it is.
int stop_poll_ms(int wanted) {
    if (!stop_check) return wanted;
    return wanted < 0 ? kStopPollMs : std::min(wanted, kStopPollMs);
}

// Writing to a pipe without a reader raises SIGPIPE in the writing thread. The signal is blocked
// for the write, and taken off the queue after EPIPE, before the old mask returns; otherwise
// restoring the mask would deliver it.
ssize_t write_without_sigpipe(int fd, std::string_view data) {
    sigset_t pipe_only;
    sigset_t previous;
    sigemptyset(&pipe_only);
    sigaddset(&pipe_only, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_only, &previous);
    ssize_t written = ::write(fd, data.data(), data.size());
    int saved_errno = errno;
    if (written < 0 && saved_errno == EPIPE) {
        // A zero time-out takes a signal that is already pending and does not wait for one.
        timespec zero{0, 0};
        sigtimedwait(&pipe_only, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // The clean-up may change errno, which exchange_io() reads after a failed write.
    errno = saved_errno;
    return written;
}


// The child's ends are closed here on return, so the caller can see end of file on the output. The
// child's error output is discarded.
Result<PipedChild> spawn_piped(const std::vector<std::string>& argv) {
    auto input = make_pipe();
    if (!input) return input.take_error();
    auto output = make_pipe();
    if (!output) return output.take_error();
    auto null_error = open_dev_null(O_WRONLY);
    if (!null_error) return null_error.take_error();
    auto pid = start_child(argv, std::nullopt, {}, {},
                           ChildSetup{input->read_end.get(), output->write_end.get(), null_error->get(),
                                      ChildGroup::NewGroup});
    if (!pid) return pid.take_error();
    return PipedChild{*pid, std::move(input->write_end), std::move(output->read_end)};
}

Result<pid_t> spawn_detached(const DetachedSpec& spec) {
    auto null_input = open_dev_null(O_RDONLY);
    if (!null_input) return null_input.take_error();
    UniqueFd null_output;
    int output_fd = spec.log_fd.value_or(-1);
    // A given log descriptor receives both output streams and stays the caller's; otherwise both
    // go to /dev/null.
    if (!spec.log_fd) {
        auto opened = open_dev_null(O_WRONLY);
        if (!opened) return opened.take_error();
        null_output = std::move(*opened);
        output_fd = null_output.get();
    }
    return start_child(spec.argv, spec.cwd, spec.env_set, spec.env_remove,
                       ChildSetup{null_input->get(), output_fd, output_fd, ChildGroup::NewSession});
}

Result<pid_t> spawn_companion(const std::vector<std::string>& argv) {
    auto null_input = open_dev_null(O_RDONLY);
    if (!null_input) return null_input.take_error();
    // Passing our own 1 and 2 lets the child write where we write.
    return start_child(argv, std::nullopt, {}, {},
                       ChildSetup{null_input->get(), STDOUT_FILENO, STDERR_FILENO, ChildGroup::Ours});
}

namespace {

// Uses the shell's convention: an exit with 3 gives 3, a death by SIGKILL gives 128 + 9 = 137.
int exit_status_of(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

// Exited is reported once, because that call reaps the child; a later call for the same pid makes
// waitpid fail and gives the default ChildPoll.
ChildPoll poll_child(pid_t pid) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == 0) return ChildPoll{ChildState::Running};
    if (done == pid) return ChildPoll{ChildState::Exited, exit_status_of(status)};
    return ChildPoll{};
}

// Fails with ECHILD when the child was already reaped, for example by poll_child().
Result<int> wait_child(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return Error::from_errno(errno);
    }
    return exit_status_of(status);
}

Result<std::optional<int>> run_attached(const std::vector<std::string>& argv) {
    auto null_input = open_dev_null(O_RDONLY);
    if (!null_input) return null_input.take_error();
    auto pid = start_child(argv, std::nullopt, {}, {},
                           ChildSetup{null_input->get(), STDOUT_FILENO, STDERR_FILENO, ChildGroup::NewGroup});
    if (!pid) return pid.take_error();
    // Empty when a signal ended the child, since exit_code is set for a normal exit alone.
    return wait_blocking(*pid).exit_code;
}

}  // namespace corv::platform
