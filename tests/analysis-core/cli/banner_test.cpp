// The default scan as a person at a terminal meets it: with stderr on a
// terminal, `corv` and `corv auto` play the startup banner, then scan, print
// the run summary and leave the snapshot in the cache. (With stderr on a pipe
// the banner stays silent; the usage tests show that.)
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/banner.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

struct TerminalRun {
    std::string terminal_text;  // what reached stderr, the terminal
    std::string stdout_text;
    int status = -1;
};

// Runs corv in `cwd` with stderr on a raw pseudo-terminal (no line-end
// translation), stdout on a file and stdin on /dev/null.
TerminalRun run_on_terminal(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& cache) {
    TempDir scratch;
    const std::string stdout_file = (scratch.path() / "stdout").string();
    int master = -1;
    int slave = -1;
    struct termios raw {};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");

    std::vector<std::string> env_text = {"CORV_CACHE_DIR=" + cache.string(), "NO_COLOR=1",
                                         "HOME=" + scratch.path().string(),
                                         "XDG_CACHE_HOME=" + (scratch.path() / "xdg").string()};
    for (char** entry = environ; *entry; ++entry) {
        std::string_view text(*entry);
        if (!text.starts_with("CORV_CACHE_DIR=") && !text.starts_with("NO_COLOR=") && !text.starts_with("HOME=") &&
            !text.starts_with("XDG_CACHE_HOME=")) {
            env_text.emplace_back(text);
        }
    }
    std::vector<char*> envp;
    for (std::string& text : env_text) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = {program_path("corv")};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, slave);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    if (spawned != 0) {
        ::close(master);
        throw std::runtime_error("posix_spawn failed");
    }

    TerminalRun run;
    char buffer[4096];
    while (true) {
        struct pollfd ready {master, POLLIN, 0};
        if (::poll(&ready, 1, 120'000) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            run.terminal_text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;  // EIO: the program closed the terminal
        }
    }
    ::close(master);
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    std::ifstream out(stdout_file, std::ios::binary);
    std::ostringstream text;
    text << out.rdbuf();
    run.stdout_text = text.str();
    return run;
}

std::string banner_bytes() {
    std::string bytes;
    for (const cli::BannerStep& step : cli::startup_banner_steps()) bytes += step.text;
    return bytes;
}

std::vector<fs::path> snapshots_in(const fs::path& cache) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::recursive_directory_iterator(cache)) {
        if (entry.path().filename() == "snapshot.json") found.push_back(entry.path());
    }
    return found;
}

class DefaultScanOnTerminal : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(DefaultScanOnTerminal, PlaysTheBannerThenScans) {
    TempDir cache;
    FixtureRepo repo(std::vector<FixtureFile>{{"src/a.ts", "export const a = 1;\n"}});
    TerminalRun run = run_on_terminal(GetParam(), repo.path(), cache.path());

    EXPECT_EQ(run.status, 0) << run.terminal_text;
    EXPECT_EQ(run.stdout_text, "");
    ASSERT_TRUE(run.terminal_text.starts_with(banner_bytes())) << run.terminal_text;
    std::string after_banner = run.terminal_text.substr(banner_bytes().size());
    EXPECT_TRUE(meets(Matches("(?s)^\\[OK\\] Scanned 1 file in .*\nStatus: OK\n"), after_banner)) << after_banner;
    std::vector<fs::path> snapshots = snapshots_in(cache.path());
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_TRUE(meets(Contains("Saved to " + snapshots.front().string() + "\n"), after_banner));
}

INSTANTIATE_TEST_SUITE_P(Cli, DefaultScanOnTerminal,
                         ::testing::Values(std::vector<std::string>{}, std::vector<std::string>{"auto"},
                                           std::vector<std::string>{"scan"}),
                         [](const auto& info) { return info.param.empty() ? "no_word" : info.param.front(); });

// --quiet still plays the banner on a terminal, then scans and saves without
// spinners or summary.
TEST(DefaultScanOnTerminal, QuietPlaysOnlyTheBanner) {
    TempDir cache;
    FixtureRepo repo(std::vector<FixtureFile>{{"src/a.ts", "export const a = 1;\n"}});
    TerminalRun run = run_on_terminal({"scan", "-q"}, repo.path(), cache.path());

    EXPECT_EQ(run.status, 0) << run.terminal_text;
    EXPECT_EQ(run.stdout_text, "");
    EXPECT_EQ(run.terminal_text, banner_bytes());
    EXPECT_EQ(snapshots_in(cache.path()).size(), 1u);
}

}  // namespace
}  // namespace corv::testing
