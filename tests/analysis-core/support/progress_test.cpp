// The progress spinner: silent unless stderr is a terminal that may be
// coloured; on a terminal it animates its frames and, once finished and
// cleared, leaves the line empty for what comes next.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/progress.h"
#include "tests/support/file_text.h"

namespace corv::progress {
namespace {

TEST(Spinner, WritesNothingWhenStderrIsNoTerminal) {
    ::testing::internal::CaptureStderr();
    Spinner spinner = start_spinner("Scanning (fresh (no existing snapshot))...");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    spinner.finish_and_clear();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Runs a spinner with stderr on a pseudo-terminal and returns what it drew.
// It runs until its second frame shows (however slowly a loaded machine
// schedules its thread), then is finished or released.
std::string drawn_on_terminal(bool finish) {
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "openpty failed";
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(slave, STDERR_FILENO);
    std::string text;
    {
        Spinner spinner = start_spinner("Building snapshot...");
        const std::string second_frame = render_spinner_line(spinner_frames[1], "Building snapshot...");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (text.find(second_frame) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            text += testing::read_descriptor(master);  // non-blocking: what it holds now
        }
        if (finish) spinner.finish_and_clear();
    }
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(slave);
    text += testing::read_descriptor(master);  // non-blocking: what it holds now
    ::close(master);
    return text;
}

class SpinnerOnTerminal : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TERM", "xterm", 1);
        ::unsetenv("NO_COLOR");
    }
};

TEST_F(SpinnerOnTerminal, AnimatesThenClearsItsLine) {
    const std::string text = drawn_on_terminal(true);
    EXPECT_EQ(text.rfind(render_spinner_line(spinner_frames[0], "Building snapshot..."), 0), 0u) << text;
    EXPECT_NE(text.find(render_spinner_line(spinner_frames[1], "Building snapshot...")), std::string::npos);
    EXPECT_TRUE(text.ends_with("\r\x1b[2K")) << text;
}

TEST_F(SpinnerOnTerminal, ReleasedUnfinishedKeepsTheFinishedFrame) {
    const std::string text = drawn_on_terminal(false);
    EXPECT_NE(text.find(render_spinner_line(spinner_frames[9], "Building snapshot...")), std::string::npos) << text;
}

TEST(SpinnerLine, FrameInCyanThenMessage) {
    EXPECT_EQ(render_spinner_line("\u280B", "Scanning..."), "\r\x1b[2K\x1b[36m\u280B\x1b[0m Scanning...");
}

}  // namespace
}  // namespace corv::progress
