// `corv findings` as users run it: the findings document of a fresh scan on
// stdout (the summary alone with --summary), the same under --json, and no
// cache file written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Runs `corv findings` on a clean tree and on one with known problems, and checks the document,
// its summary and the cache directory. Both tests go through one helper that points the command at
// a fresh cache, so whatever it wrote there would be seen. The summary's numbers come from these
// texts: 2 files, with 1 and 2 lines, give `loc` 3.
const std::vector<FixtureFile> kClean = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "const x = 1;\nconsole.log(x);\n"},
};

// Compared with `==`, so the brace directly after the opening delimiter and the final line break
// both count.
constexpr std::string_view kCleanSummary = R"({
  "files": 2,
  "loc": 3,
  "health_score": 100,
  "dead_parrots": 0,
  "shadow_exports": 0,
  "duplicate_groups": 0,
  "cycles": {
    "breaking": 0,
    "structural": 0,
    "diamond": 0,
    "lazy": 0
  },
  "barrel_chaos": 0
}
)";

class FindingsCommand : public ::testing::Test {
protected:
    // Takes the arguments by value so that they can be moved into the run; the cache is the
    // fixture's, not the repository's.
    CliOutput run(const FixtureRepo& repo, std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache_.path().string()}},
                        .cwd = repo.path().string()});
    }
    // GoogleTest builds a new fixture object for each test, so each starts with an empty cache.
    TempDir cache_;
};

TEST_F(FindingsCommand, CleanTreeGivesEmptyListsAndFullHealth) {
    const FixtureRepo repo(kClean);
    const CliOutput out = run(repo, {"findings"});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    // A pattern rather than exact text, because the generation time differs on each run. The
    // tool's version is spelled out here and has to follow a version change.
    EXPECT_TRUE(meets(Matches("^\\{\n  \"corvane\": \"0\\.12\\.4\",\n  \"generated_at\": \"\\d{4}-\\d\\d-\\d\\dT[0-9:.]+Z\",\n"
                              "  \"summary\": \\{\n"),
                      out.stdout_text));
    EXPECT_TRUE(meets(Contains("\"health_score\": 100,"), out.stdout_text));
    // These lists are printed even when empty, unlike the sections checked next, which vanish.
    EXPECT_TRUE(meets(Contains("},\n  \"dead_parrots\": [],\n  \"cycles\": [],\n  \"quick_wins\": [],\n"
                               "  \"idiom_suppressed\": 0,\n  \"make_metadata_suppressed\": 0,\n"
                               "  \"shell_reachable_by_dispatch\": 0\n}\n"),
                      out.stdout_text));
    // `barrel_chaos` is searched with its opening bracket because the summary holds a number under
    // the same key; only the list must be missing.
    for (std::string_view left_out : {"git_ref", "duplicates", "ts_lint", "react_lint", "memory_lint", "barrel_chaos\": ["}) {
        EXPECT_EQ(out.stdout_text.find(left_out), std::string::npos) << left_out;
    }
    EXPECT_TRUE(fs::is_empty(cache_.path()));

    const CliOutput summary = run(repo, {"findings", "--summary"});
    EXPECT_EQ(summary.status, 0);
    EXPECT_EQ(summary.stdout_text, kCleanSummary);

    const CliOutput json = run(repo, {"--json", "findings", "--summary"});
    EXPECT_EQ(json.stdout_text, kCleanSummary);
    // Checked again because the two summary runs above could have written files after the first
    // check.
    EXPECT_TRUE(fs::is_empty(cache_.path()));
}

// a.ts and b.ts import each other, which makes the cycle and keeps both exports in use. Nothing
// imports lonely.ts, so it is the dead export, and it also carries the `@ts-ignore`.
TEST_F(FindingsCommand, DeadExportCycleAndTsIgnore) {
    const FixtureRepo repo({
        {"package.json", "{\"name\":\"fixture\"}\n"},
        {"src/a.ts", "import { b } from \"./b\";\nexport function a() { return b(); }\n"},
        {"src/b.ts", "import { a } from \"./a\";\nexport function b() { return a(); }\n"},
        {"src/lonely.ts", "// @ts-ignore\nexport const lonely: number = 'x';\n"},
    });
    const CliOutput out = run(repo, {"findings"});
    ASSERT_EQ(out.status, 0) << out.stderr_text;
    const std::string& text = out.stdout_text;
    EXPECT_TRUE(meets(Contains("\"action\": \"delete\",\n      \"file\": \"src/lonely.ts\","), text)) << text;
    // An unknown saving is written as null, not left out.
    EXPECT_TRUE(meets(Contains("\"saves_loc\": null"), text));
    // `[ab]` accepts either file first, so the test does not depend on where the cycle is entered.
    EXPECT_TRUE(meets(Matches("\"type\": \"breaking\",\n      \"files\": \\[\n        \"src/[ab]\\.ts\",\n"
                              "        \"src/[ab]\\.ts\"\n      \\],\n      \"suggestion\": \"Break at: src/[ab]\\.ts -> "
                              "src/[ab]\\.ts\""),
                      text))
        << text;
    // The key occurs twice with different shapes: here the list of issues, and below, an object
    // with totals. The bracket or brace in each pattern tells them apart.
    EXPECT_TRUE(meets(Contains("\"ts_lint\": [\n    {\n"), text)) << text;
    EXPECT_TRUE(meets(Contains("\"rule\": \"ts/ts-ignore\""), text));
    EXPECT_TRUE(meets(Contains("\"ts_lint\": {\n      \"total_issues\": "), text));
    EXPECT_TRUE(meets(Contains("\"action\": \"fix_type_safety\""), text));
}

}  // namespace
}  // namespace corv::testing
