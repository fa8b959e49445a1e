// `corv tagmap <keyword>` on a small repository: the text form (golden),
// JSON with and without --limit, test files hidden unless --include-tests,
// the literal fallback of a keyword that is no valid expression, and a
// missing snapshot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Runs the command over one small repository in which the keyword `price` matches two ordinary
// files and one under src/tests. The table checks the text, status lines and failures, while the
// tests below it go through run_json and inspect single fields of the parsed document. Both routes
// start from kRepo, so the counts 2 files and 6 facts hold in all of them and change together when
// a file is edited.
const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/legacy/price.ts", "export function formatPrice() {}\n"},
    {"src/shop/price.ts", "export function formatPrice() {}\nexport const label = 'price tag';\n"},
    {"src/shop/cart.ts", "import { formatPrice } from './price';\nexport const total = formatPrice();\n"},
    {"src/tests/price_check.ts", "import { formatPrice } from '../legacy/price';\nexport const check = formatPrice;\n"},
};

// Uses EXPECT_EQ because the ASSERT macros can only return from a void function. The status is
// checked before parsing so that a failed run records its stderr text first; output that is not
// JSON then makes parse throw, which also fails the test.
nlohmann::json run_json(const std::vector<std::string>& args) {
    FixtureRepo repo(kRepo);
    const CliOutput output = run_cli({.args = args, .cwd = repo.path().string()});
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    return nlohmann::json::parse(output.stdout_text);
}

// The golden file is read while this table is initialised, not when its case runs. A limit of 1
// leaves one of the two matching files and reports the other as "1 additional file(s)". The lone
// "(" is an unclosed group, so the warning goes to stderr and the heading still shows the keyword;
// `.+` leaves the wording of the expression error open.
const std::vector<CliCase> kCases = {
    {.name = "text",
     .args = {"--quiet", "tagmap", "price"},
     .expect_stdout = Exactly(read_golden("tagmap_command.txt")),
     .expect_stderr = Exactly(""),
     .files = kRepo},
    {.name = "status_line",
     .args = {"tagmap", "price"},
     .expect_stderr = Contains("[OK] Found 2 files, 6 facts, 2 crowd members, 1 dead exports\n"),
     .files = kRepo},
    {.name = "limit_text",
     .args = {"--quiet", "tagmap", "price", "--limit", "1"},
     .expect_stdout = Contains("FILES MATCHING KEYWORD (2):\n  src/legacy/price.ts (1 LOC, ts)\n"
                               "  1 additional file(s) omitted by --limit\n"),
     .files = kRepo},
    {.name = "literal_fallback",
     .args = {"--quiet", "tagmap", "("},
     .expect_stdout = Contains("=== TAGMAP: '(' ===\n"),
     .expect_stderr = Matches("^\\[corvane\\]\\[warn\\] pattern '\\(' is not a valid regular expression \\(.+\\); "
                              "matching it as literal text\n$"),
     .files = kRepo},
    {.name = "no_snapshot",
     .args = {"--no-scan", "tagmap", "price"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[ERR] Failed to load snapshot: No snapshot found and --no-scan is set."),
     .expect_status = 1,
     .files = kRepo},
};

CORV_CLI_CASES(CorvTagmap, kCases);

TEST(CorvTagmapJson, LimitSetsOmittedCountsOnly) {
    const nlohmann::json full = run_json({"--json", "tagmap", "price"});
    EXPECT_EQ(full["keyword"], "price");
    EXPECT_EQ(full["files"]["count"], 2);
    // Null means that no limit was given, which differs from a limit that omitted nothing.
    EXPECT_TRUE(full["files"]["omitted_by_limit"].is_null());
    EXPECT_EQ(full["facts"]["items"].size(), 6u);
    const nlohmann::json limited = run_json({"--json", "tagmap", "price", "--limit", "1"});
    // The count is taken before the limit: it stays 2 while the items shrink to 1.
    EXPECT_EQ(limited["files"]["count"], 2);
    EXPECT_EQ(limited["files"]["items"].size(), 1u);
    EXPECT_EQ(limited["files"]["omitted_by_limit"], 1);
    // The limit applies to each section on its own, so 6 facts less the 1 shown leave 5.
    EXPECT_EQ(limited["facts"]["omitted_by_limit"], 5);
}

TEST(CorvTagmapJson, TestFilesOnlyWithIncludeTests) {
    const nlohmann::json hidden = run_json({"--json", "tagmap", "check"});
    // The only path containing `check` is src/tests/price_check.ts, so hiding test files empties
    // both sections.
    EXPECT_EQ(hidden["files"]["count"], 0);
    EXPECT_EQ(hidden["facts"]["count"], 0);
    const nlohmann::json shown = run_json({"--json", "tagmap", "check", "--include-tests"});
    EXPECT_EQ(shown["files"]["count"], 1);
    EXPECT_EQ(shown["facts"]["items"][0]["file"], "src/tests/price_check.ts");
}

}  // namespace
}  // namespace corv::testing
