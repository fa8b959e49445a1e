// Terminal detection and the colour policy, with a pseudo-terminal standing
// in for the user's terminal.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/terminal.h"
#include "tests/support/scoped_env.h"

namespace corv::platform {
namespace {

using corv::testing::ScopedEnv;

// Puts a pseudo-terminal on stdout, or /dev/null when `terminal` is false.
class StdoutOn {
public:
    // The real stdout lives on as saved_ so that the destructor can put it back; whatever the test
    // prints in between goes to the substitute.
    explicit StdoutOn(bool terminal) : saved_(::dup(STDOUT_FILENO)) {
        int target = -1;
        if (terminal) {
            // O_NOCTTY keeps the pseudo-terminal from becoming the test process's controlling
            // terminal.
            master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
            EXPECT_GE(master_, 0);
            // The other end cannot be opened until it is granted and unlocked, so both calls come
            // before ptsname() and open().
            EXPECT_EQ(::grantpt(master_), 0);
            EXPECT_EQ(::unlockpt(master_), 0);
            target = ::open(::ptsname(master_), O_RDWR | O_NOCTTY);
        } else {
            target = ::open("/dev/null", O_WRONLY);
        }
        EXPECT_GE(target, 0);
        ::dup2(target, STDOUT_FILENO);
        ::close(target);
    }
    ~StdoutOn() {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        if (master_ >= 0) ::close(master_);
    }

private:
    int saved_;
    // Stays -1 for /dev/null, so the destructor closes it only if a pseudo-terminal was opened. It
    // is held for the object's life because the terminal end hangs up once its master is closed.
    int master_ = -1;
};

struct PolicyCase {
    const char* name;
    bool terminal;
    std::optional<std::string> no_color;
    std::optional<std::string> term;
    bool colored;
};

class AutoColorPolicy : public ::testing::TestWithParam<PolicyCase> {};

TEST_P(AutoColorPolicy, DecidesFromTerminalNoColorAndTerm) {
    const PolicyCase& c = GetParam();
    ScopedEnv no_color("NO_COLOR", c.no_color);
    ScopedEnv term("TERM", c.term);
    StdoutOn stdout_on(c.terminal);
    EXPECT_EQ(is_terminal(Stream::Stdout), c.terminal);
    EXPECT_EQ(colors_enabled(Stream::Stdout), c.colored);
    EXPECT_EQ(use_color(ColorMode::Auto, Stream::Stdout), c.colored);
    // Checked for every row, so the explicit modes must ignore the terminal, NO_COLOR and TERM
    // alike.
    EXPECT_TRUE(use_color(ColorMode::Always, Stream::Stdout));
    EXPECT_FALSE(use_color(ColorMode::Never, Stream::Stdout));
}

// Only the first row is coloured; the others each hold one reason to say no. An empty NO_COLOR
// still counts as one here.
INSTANTIATE_TEST_SUITE_P(
    Table, AutoColorPolicy,
    ::testing::Values(PolicyCase{"terminal", true, std::nullopt, "xterm-256color", true},
                      PolicyCase{"not_a_terminal", false, std::nullopt, "xterm-256color", false},
                      PolicyCase{"no_color", true, "1", "xterm", false},
                      PolicyCase{"no_color_empty", true, "", "xterm", false},
                      PolicyCase{"dumb_term", true, std::nullopt, "dumb", false},
                      PolicyCase{"no_term", true, std::nullopt, std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LogColors, OffOnlyForANonEmptyNoColor) {
    {
        ScopedEnv no_color("NO_COLOR", std::nullopt);
        EXPECT_TRUE(log_colors_enabled());
    }
    {
        ScopedEnv no_color("NO_COLOR", "");
        // Unlike the Auto policy above, an empty NO_COLOR leaves log colours on.
        EXPECT_TRUE(log_colors_enabled());
    }
    ScopedEnv no_color("NO_COLOR", "1");
    EXPECT_FALSE(log_colors_enabled());
}

}  // namespace
}  // namespace corv::platform
