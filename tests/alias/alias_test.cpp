// `corvane`, the deprecated former name: the same program as `corv` behind a
// deprecation notice that only a person at a terminal sees, with the
// migration guide as its legacy help and no startup banner.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/alias_guide.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"
#include "tests/support/terminal_run.h"

namespace corv::testing {
namespace {

// Compared byte for byte, so the bold yellow and reset codes, the line break straight after the
// first code and the final one all count.
const std::string kNotice =
    "\x1b[1;33m\n"
    "  DEPRECATED: `corvane` will be removed in v1.0\n"
    "  Use `corv` instead \u2014 same features, shorter name\n"
    "\x1b[0m\n";

TEST(MigrationGuide, IsTheGoldenTextWithItsColumns) {
    const std::string guide(cli::kCorvaneMigrationGuide);
    EXPECT_EQ(guide, read_golden("corvane_migration_guide.txt"));
    EXPECT_EQ(guide.size(), 911u);
    std::vector<std::string> lines;
    std::istringstream in(guide);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 23u);
    // Indexes count from zero: these are the sixth to eleventh lines, each with its first arrow at
    // offset 29.
    for (std::size_t i = 5; i <= 10; ++i) EXPECT_EQ(lines[i].find("->"), 29u) << lines[i];
    // The description begins in column 26, after a gap of blanks.
    for (std::size_t i = 13; i <= 20; ++i) {
        // Offsets 23 and 24 are the last two blanks of the gap; offset 25 is column 26, where the
        // text has to start.
        EXPECT_EQ(lines[i].substr(23, 2), "  ") << lines[i];
        EXPECT_NE(lines[i][25], ' ') << lines[i];
    }
}

struct NoticeCase {
    std::string name;
    std::vector<std::string> args;
    // Whether the notice is expected for these arguments.
    bool notice;
};

class NoticeOnTerminal : public ::testing::TestWithParam<NoticeCase> {};

// Only whole arguments silence the notice, wherever they stand.
TEST_P(NoticeOnTerminal, FollowsTheArguments) {
    // The run gets its own cache and working directory, so it depends on neither the user's cache
    // nor the current directory.
    TempDir cache;
    TempDir work;
    TerminalRun run = run_on_terminal("corvane", GetParam().args, work.path(), {{"CORV_CACHE_DIR", cache.path().string()}});
    EXPECT_EQ(run.terminal_text.starts_with(kNotice), GetParam().notice) << run.terminal_text;
    // A failed starts_with alone would also accept a notice further down, so a silenced run is
    // searched as a whole.
    if (!GetParam().notice) {
        EXPECT_EQ(run.terminal_text.find("DEPRECATED"), std::string::npos) << run.terminal_text;
    }
}

// The pairs show that arguments are matched whole and not parsed: `-q` silences even as the value
// of `--literal`, while `-qv`, `--quiet=1` and `-Q` do not. Case names become part of the test
// names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Alias, NoticeOnTerminal,
    ::testing::Values(NoticeCase{"version", {"--version"}, true},
                      NoticeCase{"json_first", {"--json", "findings"}, false},
                      NoticeCase{"json_last", {"findings", "--json"}, false},
                      NoticeCase{"short_quiet", {"-q"}, false},
                      NoticeCase{"long_quiet", {"--quiet"}, false},
                      NoticeCase{"capital_q", {"-Q"}, true},
                      NoticeCase{"quiet_with_value", {"--quiet=1"}, true},
                      NoticeCase{"joined_letters", {"-qv"}, true},
                      NoticeCase{"json_with_value", {"--json=1"}, true},
                      NoticeCase{"as_an_option_value", {"find", "--literal", "-q"}, false}),
    [](const auto& info) { return info.param.name; });

TEST(NoticeOnTerminal, PrecedesTheVersionAndKeepsItsColourUnderNoColor) {
    TempDir work;
    TerminalRun run = run_on_terminal("corvane", {"--version"}, work.path(), {{"NO_COLOR", "1"}});
    EXPECT_EQ(run.status, 0);
    // The version arrives in stdout_text, so the terminal must hold the notice and nothing else,
    // colour codes included despite NO_COLOR.
    EXPECT_EQ(run.terminal_text, kNotice);
    EXPECT_EQ(run.stdout_text, "corvane 0.12.4\n");
}

TEST(NoticeOnTerminal, ComesBeforeTheFullHelp) {
    TempDir work;
    TerminalRun run = run_on_terminal("corvane", {"--help-full"}, work.path(), {});
    // The expected help comes from running `corv` itself, so a change to the help text needs no
    // change here.
    CliOutput corv = run_cli({.program = "corv", .args = {"--help-full"}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.terminal_text, kNotice);
    EXPECT_EQ(run.stdout_text, corv.stdout_text);
}

// The default scan starts without the banner's frames.
TEST(NoticeOnTerminal, DefaultScanHasNoBanner) {
    TempDir cache;
    // One source file, which the summary checked at the end must report as `Scanned 1 file`.
    FixtureRepo repo(std::vector<FixtureFile>{{"src/a.ts", "export const a = 1;\n"}});
    TerminalRun run = run_on_terminal("corvane", {}, repo.path(), {{"CORV_CACHE_DIR", cache.path().string()}});
    EXPECT_EQ(run.status, 0) << run.terminal_text;
    ASSERT_TRUE(run.terminal_text.starts_with(kNotice)) << run.terminal_text;
    // Bright cyan and the small triangle are taken as traces of the banner. The notice uses
    // neither, so a hit cannot come from it.
    EXPECT_EQ(run.terminal_text.find("\x1b[96m"), std::string::npos) << run.terminal_text;
    EXPECT_EQ(run.terminal_text.find("\u25b8"), std::string::npos) << run.terminal_text;
    // Matched only up to the word before the duration, which differs from run to run.
    EXPECT_TRUE(meets(Contains("[OK] Scanned 1 file in "), run.terminal_text));
}

// These runs have no terminal on stderr: the version cases require it to be empty, so the notice
// must not appear there. For `-A --help` the program adds one line break after the guide.
const std::vector<CliCase> redirected_cases = {
    {.name = "version", .args = {"--version"}, .expect_stdout = Exactly("corvane 0.12.4\n"),
     .expect_stderr = Exactly(""), .program = "corvane"},
    {.name = "short_version", .args = {"-V"}, .expect_stdout = Exactly("corvane 0.12.4\n"),
     .expect_stderr = Exactly(""), .program = "corvane"},
    {.name = "legacy_help", .args = {"-A", "--help"},
     .expect_stdout = Exactly(std::string(cli::kCorvaneMigrationGuide) + "\n"), .program = "corvane"},
};
CORV_CLI_CASES(AliasRedirected, redirected_cases);

struct ParityCase {
    std::string name;
    std::vector<std::string> args;
};

class SameAsCorv : public ::testing::TestWithParam<ParityCase> {};

// With stderr redirected (no notice), both programs answer alike.
TEST_P(SameAsCorv, StdoutAndStatus) {
    // Gives each command something to report: a.ts and b.ts import each other and form a cycle,
    // nothing imports `unused`, and `used` is exported by both b.ts and c.ts.
    FixtureRepo repo(std::vector<FixtureFile>{
        {"package.json", "{\"name\":\"p\"}\n"},
        {"src/a.ts", "import { used } from './b';\nimport { x } from './c';\nexport const a = used + x;\n"},
        {"src/b.ts", "import { a } from './a';\nexport const used = 1;\nexport const unused = a;\n"},
        {"src/c.ts", "export const x = 2;\nexport const used = 3;\n"},
    });
    TempDir cache;
    auto run = [&](const char* program) {
        // Both runs share the repository and cache, so the second starts with whatever the first
        // left there.
        return run_cli({.program = program, .args = GetParam().args,
                        .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()});
    };
    CliOutput corv = run("corv");
    CliOutput corvane = run("corvane");
    // Only likeness is tested: no particular status or output is required, even for the unknown
    // command. Stderr is not compared.
    EXPECT_EQ(corvane.status, corv.status);
    EXPECT_EQ(corvane.stdout_text, corv.stdout_text);
}

INSTANTIATE_TEST_SUITE_P(Alias, SameAsCorv,
                         ::testing::Values(ParityCase{"dead_json", {"dead", "--json"}},
                                           ParityCase{"find", {"find", "used"}},
                                           ParityCase{"cycles", {"cycles"}},
                                           ParityCase{"health_json", {"health", "--json"}},
                                           ParityCase{"unknown_command", {"frobnicate"}}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::testing
