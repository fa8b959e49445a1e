// Serve mode writes frames to a private duplicate of fd 1 and points fd 1
// at stderr: what the analysis library prints never reaches the protocol.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "language-server/src/rpc/frame_writer.h"
#include "platform/fd_io.h"
#include "platform/stdio.h"

namespace corv::lsp::rpc {
namespace {

// Runs `body` in a child whose fd 1 and fd 2 are pipes; their texts.
std::pair<std::string, std::string> in_child(void (*body)()) {
    int out[2];
    int err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        ::close(out[1]);
        ::close(err[1]);
        body();
        std::_Exit(0);
    }
    ::close(out[1]);
    ::close(err[1]);
    auto stdout_text = platform::read_all(out[0]);
    auto stderr_text = platform::read_all(err[0]);
    ::close(out[0]);
    ::close(err[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return {stdout_text ? *stdout_text : "", stderr_text ? *stderr_text : ""};
}

TEST(ProtocolOutput, StdoutCarriesOnlyFrames) {
    const auto [stdout_text, stderr_text] = in_child([] {
        FrameWriter writer(take_protocol_output());
        writer.write("{\"a\":1}");
        platform::write_stdout("printed by the library\n");
        platform::flush_stdout();
        writer.write("{}");
    });
    EXPECT_EQ(stdout_text, "Content-Length: 7\r\n\r\n{\"a\":1}Content-Length: 2\r\n\r\n{}");
    EXPECT_EQ(stderr_text, "printed by the library\n");
}

TEST(ProtocolOutput, TheProtocolDescriptorIsNotInherited) {
    const auto [stdout_text, stderr_text] = in_child([] {
        const int fd = take_protocol_output();
        platform::write_stderr(std::to_string(::fcntl(fd, F_GETFD) & FD_CLOEXEC) + "\n");
    });
    EXPECT_EQ(stderr_text, "1\n");
}

}  // namespace
}  // namespace corv::lsp::rpc
