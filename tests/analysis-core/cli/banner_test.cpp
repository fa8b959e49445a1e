// The default scan as a person at a terminal meets it: with stderr on a
// terminal that takes colours, `corv` and `corv auto` show the startup
// banner, then scan, print the run summary and leave the snapshot in the
// cache; under NO_COLOR or TERM=dumb the banner is left out. (With stderr on
// a pipe the banner stays silent; the usage tests show that.)
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/banner.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

TerminalRun run_corv_on_terminal(const std::vector<std::string>& args, const fs::path& cwd, const fs::path& cache,
                                 std::vector<std::pair<std::string, std::string>> env = {{"TERM", "xterm"}}) {
    env.emplace_back("CORV_CACHE_DIR", cache.string());
    return run_on_terminal("corv", args, cwd, env);
}

std::string banner_bytes() { return cli::startup_banner_text(); }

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
    TerminalRun run = run_corv_on_terminal(GetParam(), repo.path(), cache.path());

    EXPECT_EQ(run.status, 0) << run.terminal_text;
    EXPECT_EQ(run.stdout_text, "");
    ASSERT_TRUE(run.terminal_text.starts_with(banner_bytes())) << run.terminal_text;
    std::string after_banner = run.terminal_text.substr(banner_bytes().size());
    // Colours are on, so the spinner's frames come before the summary.
    EXPECT_TRUE(meets(Matches("(?s)^.*\\[OK\\] Scanned 1 file in .*\nStatus: OK\n"), after_banner)) << after_banner;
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
    TerminalRun run = run_corv_on_terminal({"scan", "-q"}, repo.path(), cache.path());

    EXPECT_EQ(run.status, 0) << run.terminal_text;
    EXPECT_EQ(run.stdout_text, "");
    EXPECT_EQ(run.terminal_text, banner_bytes());
    EXPECT_EQ(snapshots_in(cache.path()).size(), 1u);
}

// A terminal that takes no colours gets no banner.
TEST(DefaultScanOnTerminal, NoBannerUnderNoColorOrADumbTerminal) {
    for (const auto& env : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {{"TERM", "xterm"}, {"NO_COLOR", "1"}}, {{"TERM", "dumb"}}}) {
        TempDir cache;
        FixtureRepo repo(std::vector<FixtureFile>{{"src/a.ts", "export const a = 1;\n"}});
        TerminalRun run = run_corv_on_terminal({"scan", "-q"}, repo.path(), cache.path(), env);
        EXPECT_EQ(run.status, 0) << run.terminal_text;
        EXPECT_EQ(run.terminal_text, "") << env.back().first;
        EXPECT_EQ(snapshots_in(cache.path()).size(), 1u);
    }
}

}  // namespace
}  // namespace corv::testing
