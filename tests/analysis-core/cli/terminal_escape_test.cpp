// Text answers on a terminal never carry raw control characters from the
// repository or the command line: file names in findings and arguments
// echoed in error lines are shown escaped; JSON answers escape as JSON does.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/process.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kHostileNames = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/\x1b[2J\x1b[31mRED.ts", "export const red = 1;\n"},
    {"src/two\nlines.ts", "export const split = 1;\n"},
};

const std::vector<CliCase> kCases = {
    {.name = "dead_text_escapes_file_names",
     .args = {"dead"},
     .expect_stdout = Matches("  \\[!\\] HIGH - red in src/\\\\x1b\\[2J\\\\x1b\\[31mRED\\.ts:1\n"
                              "(.|\n)*  \\[!\\] HIGH - split in src/two\\\\nlines\\.ts:1\n"),
     .files = kHostileNames},
    {.name = "dead_json_escapes_as_json",
     .args = {"--json", "dead"},
     .expect_stdout = Matches("\"file\": \"src/\\\\u001b\\[2J\\\\u001b\\[31mRED\\.ts\""),
     .files = kHostileNames},
    {.name = "help_topic_echoed_escaped",
     .args = {"help", "\x1b[2Jnope"},
     .expect_stderr = Exactly("Unknown command '\\x1b[2Jnope'. Run 'corv --help' for available commands.\n"),
     .expect_status = 1},
    {.name = "missing_path_echoed_escaped",
     .args = {"dead", "no\x1b[2Jsuch"},
     .expect_stderr = Exactly("[corv][error] Path 'no\\x1b[2Jsuch' does not exist. Provide a valid file or directory.\n"),
     .expect_status = 1},
    {.name = "unknown_option_echoed_escaped",
     .args = {"dead", "--\x07" "bell"},
     .expect_stderr = Exactly("Unknown option '--\\x07bell' for 'dead' command.\n"),
     .expect_status = 1},
};

CORV_CLI_CASES(TerminalEscape, kCases);

// A control byte other than the line break, raw.
bool holds_raw_control(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte < 0x20 && byte != '\n') || byte == 0x7F) return true;
    }
    return false;
}

// Names holding ESC, BEL and a CSI sequence, in a crowd (similar names), a
// folder the plan moves, and a file that is not UTF-8 (the scan's warning).
const std::string kHostile = "evil\x1b[31m\x07red";
const std::vector<FixtureFile> kHostileCrowd = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/index.ts", "import { a1 } from './lib/" + kHostile + "Service1';\nimport { a2 } from './lib/" + kHostile +
                         "Service2';\nexport const b = a1 + a2;\n"},
    {"src/lib/" + kHostile + "Service1.ts", "export const a1 = 1;\n"},
    {"src/lib/" + kHostile + "Service2.ts", "export const a2 = 2;\n"},
    {"src/lib/" + kHostile + "Service3.ts", "export const a3 = 3;\n"},
    {"src/lib/" + kHostile + "Service4.ts", "export const a4 = 4;\n"},
    {"src/" + kHostile + "Bad.ts", "\xff\xfe not text\n"},
};

TEST(TerminalEscape, TextOutputsHoldNoRawControlBytes) {
    const struct {
        std::vector<std::string> args;
        std::string shows;  // escaped, on stdout or stderr
    } cases[] = {
        {{"scan"}, "Skipping file with invalid UTF-8: {work}/src/evil\\x1b[31m\\x07redBad.ts"},
        {{"context"}, "src/lib/evil\\x1b[31m\\x07redService1.ts"},
        {{"context", "--full", "--markdown"}, "| `src/lib/evil\\x1b[31m\\x07redService1.ts` |"},
        {{"crowd"}, "  src/lib/evil\\x1b[31m\\x07redService1.ts "},
        {{"plan", "src", "--no-open"}, "git mv $'src/lib/evil\\x1b[31m\\x07redService1.ts'"},
        {{"plan", "src", "--script"}, "run git mv -- $'src/lib/evil\\x1b[31m\\x07redService1.ts'"},
    };
    for (const auto& c : cases) {
        FixtureRepo repo(kHostileCrowd);
        TempDir cache;
        const CliOutput out = run_cli({.args = c.args, .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                       .cwd = repo.path().string()});
        const std::string command = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        EXPECT_EQ(out.status, 0) << command << "\n" << out.stderr_text;
        EXPECT_FALSE(holds_raw_control(out.stdout_text)) << command << "\n" << out.stdout_text;
        EXPECT_FALSE(holds_raw_control(out.stderr_text)) << command << "\n" << out.stderr_text;
        std::string shows = c.shows;
        if (const std::size_t at = shows.find("{work}"); at != std::string::npos) {
            shows.replace(at, 6, repo.path().string());
        }
        EXPECT_NE((out.stdout_text + out.stderr_text).find(shows), std::string::npos)
            << command << "\n" << out.stdout_text << out.stderr_text;
    }
}

// The escaped form in the plan's script is bash's own: run, it names the
// real file.
TEST(TerminalEscape, PlanScriptQuotesNamesTheShellReads) {
    FixtureRepo repo(kHostileCrowd, FixtureRepo::Git::Commit);
    TempDir cache;
    const CliOutput plan = run_cli({.args = {"plan", "src", "--script", "--output", "refactor.sh"},
                                    .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                                    .cwd = repo.path().string()});
    ASSERT_EQ(plan.status, 0) << plan.stderr_text;
    platform::ProcessSpec bash;
    bash.argv = {"bash", "refactor.sh", "--dry"};
    bash.cwd = repo.path().string();
    const platform::ProcessResult run = platform::run_process(bash).value();
    EXPECT_TRUE(run.success()) << run.stdout_text << run.stderr_text;
    EXPECT_NE(run.stdout_text.find("[DRY] git mv -- src/lib/" + kHostile + "Service1.ts"), std::string::npos)
        << run.stdout_text << run.stderr_text;
}

}  // namespace
}  // namespace corv::testing
