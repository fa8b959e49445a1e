// Process preparation, checked in a forked child so that this test program
// keeps its own descriptors and signal dispositions.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "platform/process_setup.h"

namespace corv::platform {
namespace {

// Runs `body` in a child and returns its exit status (0 = every check held).
int in_child(int (*body)()) {
    pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

TEST(PrepareProcess, ReopensClosedStandardDescriptorsOnDevNull) {
    EXPECT_EQ(in_child([] {
        ::close(STDIN_FILENO);
        ::close(STDERR_FILENO);
        prepare_process();
        for (int fd : {STDIN_FILENO, STDERR_FILENO}) {
            char link[64] = {};
            if (::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), link, sizeof link - 1) < 0) return 1;
            if (std::strcmp(link, "/dev/null") != 0) return 2;
        }
        return 0;
    }), 0);
}

TEST(PrepareProcess, IgnoresSigpipeAndNamesTheThread) {
    EXPECT_EQ(in_child([] {
        prepare_process();
        struct sigaction action {};
        ::sigaction(SIGPIPE, nullptr, &action);
        if (action.sa_handler != SIG_IGN) return 1;
        char name[16] = {};
        ::prctl(PR_GET_NAME, name);
        return std::strcmp(name, "main") == 0 ? 0 : 2;
    }), 0);
}

}  // namespace
}  // namespace corv::platform
