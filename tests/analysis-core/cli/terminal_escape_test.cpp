// Text answers on a terminal never carry raw control characters from the
// repository or the command line: file names in findings and arguments
// echoed in error lines are shown escaped; JSON answers escape as JSON does.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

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

}  // namespace
}  // namespace corv::testing
