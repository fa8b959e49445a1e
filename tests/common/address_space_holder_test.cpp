// The exit's holder: it keeps none of the process's descriptors open, and it
// ends once the process has ended.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "common/memory/address_space_holder.h"

namespace corv::memory {
namespace {

TEST(AddressSpaceHolder, HoldsNoDescriptorAndEndsAfterTheProcess) {
    // Orphans of this test's children become its own, so the holder can be
    // waited for here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t process = fork();
    ASSERT_GE(process, 0);
    if (process == 0) {
        close(output[0]);
        hold_address_space_past_exit();
        _exit(7);
    }
    close(output[1]);
    // The pipe ends with the process: the holder has not kept its end.
    char byte = 0;
    EXPECT_EQ(read(output[0], &byte, 1), 0);
    close(output[0]);
    int status = 0;
    ASSERT_EQ(waitpid(process, &status, 0), process);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7);
    // The holder, a child of the process, ends on its own soon after.
    pid_t holder = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (holder == 0 && std::chrono::steady_clock::now() < deadline) {
        holder = waitpid(-1, &status, WNOHANG);
        if (holder == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(holder, 0);
    EXPECT_NE(holder, process);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
}  // namespace corv::memory
