/*
 * Forks a child that runs the work and sends its result through a pipe, while the parent
 * alternates between draining the pipe and checking the clock and the child's resident size.
 * Memory is bounded twice: by an address-space limit the child sets on itself and by the parent's
 * polling. The child's exit code tells the parent whether the bytes received are a full answer. On
 * every path after a successful fork the parent reaps the child before returning.
 */
#include "platform/budgeted_child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <new>
#include <optional>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"

namespace corv::platform {

namespace {

// Upper bound on one poll, so the budgets are checked even while the child writes nothing.
constexpr int kWatchTickMs = 20;

// Resident and virtual size in bytes of `pid` ("self" or a number), or 0.
struct Sizes {
    std::size_t resident = 0;
    std::size_t virtual_size = 0;
};
Sizes sizes_of(const std::string& pid) {
    std::ifstream statm("/proc/" + pid + "/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    // statm starts with total and resident size, both in pages. If it cannot be read the sizes are
    // 0, so the parent's memory check does not fire for a child that has just gone.
    if (!(statm >> pages >> resident)) return {};
    const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return {resident * page, pages * page};
}

// In the child: an address-space limit makes an allocation past the budget
// fail instead of swapping the machine. The sanitizers reserve terabytes of
// address space up front, so there only the watcher's resident check holds.
void limit_address_space(std::size_t budget) {
#if !defined(__SANITIZE_ADDRESS__)
    // The child inherits the parent's mappings, so the budget is added to what is mapped already:
    // 1 GiB mapped and a 2 GiB budget give a limit of 3 GiB.
    const std::size_t limit = sizes_of("self").virtual_size + budget;
    const struct rlimit bound = {limit, limit};
    (void)::setrlimit(RLIMIT_AS, &bound);
#else
    (void)budget;
#endif
}

// Must not return or let an exception out, or the child would go on running the parent's code
// after the fork.
[[noreturn]] void run_child(int answer_fd, std::size_t budget, const std::function<std::string()>& work) {
    limit_address_space(budget);
    int code = 0;
    try {
        const std::string answer = work();
        if (!write_all(answer_fd, answer)) code = 1;
    } catch (const std::bad_alloc&) {
        code = out_of_memory_exit;
    } catch (...) {
        code = 1;
    }
    ::_exit(code);
}

int reap(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child killed by signal 9 gives 137, for example.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Result<ChildOutcome> run_in_budgeted_child(const ChildBudget& budget, const std::function<std::string()>& work) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return Error::from_errno(errno);
    UniqueFd read_end(ends[0]);
    UniqueFd write_end(ends[1]);
    // Taken before the fork because the child starts out sharing these pages; only growth beyond
    // them counts against the budget.
    const std::size_t baseline = sizes_of("self").resident;
    const pid_t pid = ::fork();
    if (pid < 0) return Error::from_errno(errno);
    if (pid == 0) {
        read_end.reset();
        run_child(write_end.get(), budget.memory_bytes, work);
    }
    // While the parent held a write end, read would never report the end of the pipe.
    write_end.reset();

    const std::string child = std::to_string(pid);
    const auto deadline = std::chrono::steady_clock::now() + budget.time;
    ChildOutcome outcome;
    char buffer[65536];
    while (true) {
        struct pollfd watched = {read_end.get(), POLLIN, 0};
        const int ready = ::poll(&watched, 1, kWatchTickMs);
        // Also true when the child hangs up without data; the read then returns 0. Draining as
        // data arrives matters, since a child facing a full pipe would block in its write.
        if (ready > 0) {
            const ssize_t count = ::read(read_end.get(), buffer, sizeof buffer);
            if (count == 0) break;
            if (count > 0) outcome.answer.append(buffer, static_cast<std::size_t>(count));
            else if (errno != EINTR && errno != EAGAIN) break;
        } else if (ready < 0 && errno != EINTR) {
            break;
        }
        // Reached after each read as well as after an idle tick, so a child that writes without
        // pause cannot postpone its deadline.
        std::optional<ChildEnding> stop;
        if (std::chrono::steady_clock::now() >= deadline) stop = ChildEnding::OutOfTime;
        else if (sizes_of(child).resident > baseline + budget.memory_bytes) stop = ChildEnding::OutOfMemory;
        if (stop) {
            ::kill(pid, SIGKILL);
            (void)reap(pid);
            // A fresh outcome: the partial answer is dropped and status stays -1.
            return ChildOutcome{.ending = *stop};
        }
    }
    outcome.status = reap(pid);
    // ending starts as Crashed, so any other exit code keeps that and loses its partial answer.
    if (outcome.status == 0) outcome.ending = ChildEnding::Answered;
    else if (outcome.status == out_of_memory_exit) outcome.ending = ChildEnding::OutOfMemory;
    else outcome.answer.clear();
    return outcome;
}

}  // namespace corv::platform
