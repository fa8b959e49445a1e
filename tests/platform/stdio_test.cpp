// Checked writes: line buffering of stdout, held stderr text, and the fatal
// error when the reader of a pipe is gone.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "platform/stdio.h"
#include "tests/support/file_text.h"

namespace corv::platform {
namespace {

// Points descriptor `target` at the write end of a fresh pipe for one test.
class RedirectedToPipe {
public:
    // `saved_` duplicates the original target before the body replaces it. The write end is then
    // closed so that `target` alone keeps the pipe open, and the read end is non-blocking so that
    // draining an empty pipe returns at once.
    explicit RedirectedToPipe(int target) : target_(target), saved_(::dup(target)) {
        EXPECT_EQ(::pipe2(fds_, O_CLOEXEC), 0);
        EXPECT_GE(::dup2(fds_[1], target), 0);
        ::close(fds_[1]);
        ::fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    }
    ~RedirectedToPipe() {
        ::dup2(saved_, target_);
        ::close(saved_);
        if (fds_[0] >= 0) ::close(fds_[0]);
    }
    std::string drain() { return testing::read_descriptor(fds_[0]); }
    void close_reader() {
        ::close(fds_[0]);
        // Marks the reader as closed so that the destructor does not close the same number again,
        // which might by then belong to another file.
        fds_[0] = -1;
    }

private:
    int target_;
    int saved_;
    int fds_[2] = {-1, -1};
};

TEST(WriteStdout, IsLineBuffered) {
    RedirectedToPipe out(STDOUT_FILENO);
    write_stdout("a");
    EXPECT_EQ(out.drain(), "");
    // The newline releases everything up to it, including the held "a", while "c" stays back until
    // the flush.
    write_stdout("b\nc");
    EXPECT_EQ(out.drain(), "ab\n");
    flush_stdout();
    EXPECT_EQ(out.drain(), "c");
}

TEST(WriteStdout, HeldTextIsWrittenAtExit) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], STDOUT_FILENO);
        write_stdout("no line end");
        // `std::exit` runs the exit handlers, which is where held text can still be written;
        // `_exit` would skip them.
        std::exit(0);
    }
    ::close(fds[1]);
    // The parent has closed its own write end, so this read ends when the child exits.
    const std::string text = testing::read_descriptor(fds[0]);
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    EXPECT_EQ(text, "no line end");
}

TEST(WriteStderr, IsNotBuffered) {
    RedirectedToPipe err(STDERR_FILENO);
    write_stderr("partial");
    EXPECT_EQ(err.drain(), "partial");
}

TEST(HeldStderr, KeepsOnlyItsOwnThreadsTextUntilTaken) {
    RedirectedToPipe err(STDERR_FILENO);
    {
        HeldStderr outer;
        write_stderr("outer 1\n");
        {
            HeldStderr inner;
            write_stderr("inner\n");
            // This thread has no holder of its own, so its text goes straight to the descriptor
            // although two holders are alive elsewhere.
            std::thread([] { write_stderr("other thread\n"); }).join();
            EXPECT_EQ(inner.take(), "inner\n");
            // Taking the text also empties the holder.
            EXPECT_EQ(inner.take(), "");
        }
        write_stderr("outer 2\n");
        EXPECT_EQ(err.drain(), "other thread\n");
        EXPECT_EQ(outer.take(), "outer 1\nouter 2\n");
        // Text not taken before the holder goes is discarded, not passed on to stderr.
        write_stderr("dropped\n");
    }
    write_stderr("after\n");
    EXPECT_EQ(err.drain(), "after\n");
}

class ClosedPipe : public ::testing::TestWithParam<int> {};

TEST_P(ClosedPipe, RaisesFatalErrorWithTheSystemText) {
    // With the signal ignored, the write fails with EPIPE and does not end the test program.
    auto previous = ::signal(SIGPIPE, SIG_IGN);
    const int fd = GetParam();
    std::string message;
    {
        // The block restores the real stream before the final check, so a failure can still be
        // printed.
        RedirectedToPipe pipe(fd);
        pipe.close_reader();
        try {
            // The newline matters for stdout: without it the text would be held and no write would
            // fail here.
            if (fd == STDOUT_FILENO) write_stdout("line\n");
            else write_stderr("line\n");
        } catch (const FatalError& error) {
            message = error.what();
        }
    }
    ::signal(SIGPIPE, previous);
    const std::string stream = fd == STDOUT_FILENO ? "stdout" : "stderr";
    EXPECT_EQ(message, "failed printing to " + stream + ": Broken pipe (os error 32)");
}

INSTANTIATE_TEST_SUITE_P(Streams, ClosedPipe, ::testing::Values(STDOUT_FILENO, STDERR_FILENO));

}  // namespace
}  // namespace corv::platform
