// `corv follow`: each scope answers exactly as its own command does, `all`
// runs four of them under their headers, and a failing section ends the run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Five dead exports (more than the three `all` lists), no cycle, a Tauri
// handler with its frontend call, and a folder named like a scope word.
const std::vector<FixtureFile> kFixture = {
    {"package.json", "{\"name\": \"fx\"}\n"},
    {"src/a.ts",
     "export function used() { return 1; }\nexport function deadOne() {}\nexport function deadTwo() {}\n"
     "export const deadThree = 3;\nexport function deadFour() {}\n"},
    {"src/b.ts", "import { used } from './a';\nimport { invoke } from '@tauri-apps/api/core';\n"
                 "export function run() { invoke('save_file'); return used(); }\n"},
    {"src/main.ts", "import { run } from './b';\nrun();\n"},
    {"lib/util.ts", "export function deadFive() {}\n"},
    {"cycles/x.ts", "export function deadInCycles() {}\n"},
    {"src-tauri/src/main.rs", "#[tauri::command]\nfn save_file() {}\nfn main() {}\n"},
};

// Gives each test its own committed repository and an empty cache. Tests that compare outputs
// therefore scan first, while the failure test relies on there being no snapshot.
class FollowRuns : public ::testing::Test {
protected:
    // Every run within a test uses the same tree and cache, so `follow` and the command it is
    // compared with answer from the same data.
    CliOutput corv(const std::vector<std::string>& args) const {
        return run_cli({.args = args, .env = {{"CORV_CACHE_DIR", cache_.path().string()}}, .cwd = repo_.path().string()});
    }

    const FixtureRepo repo_{kFixture, FixtureRepo::Git::Commit};
    const TempDir cache_;
};

// The expected text is put together from the commands' own output, so a change in a command's
// format needs no edit here, but a change in the headers or in the limits of 3 does.
TEST_F(FollowRuns, AllRunsFourScopesUnderTheirHeaders) {
    // Scanning up front keeps the first command from having to do it and gives all the runs one
    // snapshot to read.
    ASSERT_EQ(corv({"scan"}).status, 0);
    const CliOutput all = corv({"follow"});
    // The first header has no blank line before it; each later one does.
    const std::string expected = "=== follow: dead ===\n" + corv({"dead", "--top", "3", "."}).stdout_text +
                                 "\n=== follow: cycles ===\n" + corv({"cycles", "."}).stdout_text +
                                 "\n=== follow: twins ===\n" + corv({"twins", "."}).stdout_text +
                                 "\n=== follow: hotspots ===\n" +
                                 corv({"hotspots", "--root", ".", "--limit", "3"}).stdout_text;
    EXPECT_EQ(all.stdout_text, expected);
    EXPECT_EQ(all.status, 0) << all.stderr_text;
    // Comparing two runs alone would also pass if both were empty, so one known dead export is
    // looked for.
    EXPECT_NE(all.stdout_text.find("deadOne"), std::string::npos) << all.stdout_text;
}

// Two command lines that must print the same stdout and exit with the same status.
struct SameAnswer {
    std::vector<std::string> follow;
    std::vector<std::string> command;
};

TEST_F(FollowRuns, EachScopeAnswersAsItsCommand) {
    // The first scope word picks the scope and other words are paths: `dead cycles` looks for dead
    // exports in the folder `cycles`. Without a path, `.` is used. `--limit` becomes `--top` for
    // dead, which ignores `--handler`; hotspots takes only the first path, so `lib` is dropped. A
    // path that does not exist is passed on, and its outcome must match too.
    const std::vector<SameAnswer> cases = {
        {{"follow", "dead"}, {"dead", "."}},
        {{"follow", "dead", "--limit", "1"}, {"dead", "--top", "1", "."}},
        {{"follow", "src", "dead"}, {"dead", "src"}},
        {{"follow", "dead", "cycles"}, {"dead", "cycles"}},
        {{"follow", "dead", "--handler", "x"}, {"dead", "."}},
        {{"follow", "dead", "nosuch"}, {"dead", "nosuch"}},
        {{"follow", "cycles"}, {"cycles", "."}},
        {{"follow", "twins"}, {"twins", "."}},
        {{"follow", "hotspots", "src", "lib"}, {"hotspots", "--root", "src"}},
        {{"follow", "trace", "--handler", "save_file"}, {"trace", "save_file", "."}},
        {{"follow", "trace", "--to", "save_file"}, {"trace", "save_file", "."}},
        {{"follow", "commands", "--limit", "2"}, {"commands", "--limit", "2", "."}},
        {{"follow", "events"}, {"events", "."}},
        {{"follow", "pipelines"}, {"pipelines", "."}},
        {{"--json", "follow", "dead"}, {"--json", "dead", "."}},
        {{"--json", "follow", "trace", "--to", "save_file"}, {"--json", "trace", "save_file"}},
    };
    ASSERT_EQ(corv({"scan"}).status, 0);
    for (const SameAnswer& test_case : cases) {
        const CliOutput followed = corv(test_case.follow);
        const CliOutput direct = corv(test_case.command);
        // Adds the `follow` arguments to any failure below, since all cases share the same two
        // checks.
        SCOPED_TRACE(::testing::PrintToString(test_case.follow));
        EXPECT_EQ(followed.stdout_text, direct.stdout_text);
        EXPECT_EQ(followed.status, direct.status);
    }
}

// No scan is run first: the refusal does not need a snapshot, and the exact stderr leaves no room
// for a scan notice.
TEST_F(FollowRuns, AllRefusesJson) {
    const CliOutput out = corv({"--json", "follow"});
    EXPECT_EQ(out.stdout_text, "");
    EXPECT_EQ(out.stderr_text,
              "[corv][error] `corv follow all --json` is not available yet; run individual scopes with --json\n");
    EXPECT_EQ(out.status, 1);
}

TEST_F(FollowRuns, FailingSectionEndsTheRunAfterItsHeader) {
    // No snapshot and no scan allowed: dead fails, and nothing follows.
    const CliOutput dead = corv({"--no-scan", "dead", "."});
    // Without a failure here, the comparisons below would not exercise the early end at all.
    ASSERT_NE(dead.status, 0);
    const CliOutput out = corv({"--no-scan", "follow"});
    // The header is printed before its section runs, so it stays on stdout even though the section
    // fails.
    EXPECT_EQ(out.stdout_text, "=== follow: dead ===\n");
    // The section's own error is passed through with nothing added, and its status becomes that of
    // the whole run.
    EXPECT_EQ(out.stderr_text, dead.stderr_text);
    EXPECT_EQ(out.status, dead.status);
}

}  // namespace
}  // namespace corv::testing
