// The child that holds a program's memory through its exit: it is started,
// outlives the program, and ends by itself once the program has ended.
#include <gtest/gtest.h>

#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "common/memory/exit_teardown.h"

namespace corv::memory {
namespace {

// The status of a child of this process that has ended, waiting at most a
// minute for one (a guard against a hang, not a measure).
std::optional<std::pair<pid_t, int>> next_ended_child() {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < give_up) {
        int status = 0;
        const pid_t pid = ::waitpid(-1, &status, WNOHANG);
        if (pid > 0) return std::make_pair(pid, status);
        if (pid < 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

TEST(ExitTeardown, TheHoldingChildEndsOnItsOwnAfterTheProgram) {
    // Orphans of the program come to this process, so that it can see the
    // holding child end.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const pid_t program = ::fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        hand_exit_teardown_to_child();
        ::_exit(7);
    }
    std::vector<std::pair<pid_t, int>> ended;
    for (int i = 0; i < 2; ++i) {
        const auto child = next_ended_child();
        ASSERT_TRUE(child.has_value()) << "a child did not end";
        ended.push_back(*child);
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    int program_status = -1;
    int holder_status = -1;
    for (const auto& [pid, status] : ended) (pid == program ? program_status : holder_status) = status;
    ASSERT_TRUE(WIFEXITED(program_status));
    EXPECT_EQ(WEXITSTATUS(program_status), 7);
    ASSERT_TRUE(WIFEXITED(holder_status));
    EXPECT_EQ(WEXITSTATUS(holder_status), 0);
}

}  // namespace
}  // namespace corv::memory
