// `corv crowd` as users run it on a small repository: a pattern crowd with
// importers through a barrel and its role, JSON, auto mode with --min-size
// and --limit, test files left out, the nothing-found notices and the
// literal fallback of an invalid pattern.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

const std::vector<FixtureFile> kCards = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/ui/index.ts", "export { Card } from \"./Card\";\nexport { CardList } from \"./CardList\";\n"},
    {"src/ui/Card.ts", "import { a } from \"../lib/a\";\nimport { b } from \"../lib/b\";\nexport function Card() {}\n"},
    {"src/ui/CardList.ts",
     "import { a } from \"../lib/a\";\nimport { b } from \"../lib/b\";\nexport function CardList() {}\n"},
    {"src/ui/CardBadge.ts", "export function CardBadge() {}\n"},
    {"src/lib/a.ts", "export const a = 1;\n"},
    {"src/lib/b.ts", "export const b = 2;\n"},
    {"src/pages/Home.ts", "import { Card } from \"../ui\";\nexport const Home = Card;\n"},
    {"src/pages/About.ts", "import { Card, CardList } from \"../ui/index\";\nexport const About = [Card, CardList];\n"},
    {"src/ui/Card.test.ts", "import { Card } from \"./Card\";\nexport const t = Card;\n"},
    {"src/[id].ts", "export const id = 1;\n"},
};

const std::vector<CliCase> kCases = {
    {.name = "pattern_text",
     .args = {"--quiet", "crowd", "card"},
     .expect_stdout = Matches(R"(^CROWD: "card" \[panel\]\nCrowd Score: [0-9.]+/10 .*\n\nFILES IN CROWD \(4 files\)\n)"),
     .files = kCards},
    {.name = "pattern_json",
     .args = {"--json", "crowd", "card"},
     .expect_stdout = Matches(R"((?s)^\[\n  \{\n    "pattern": "card",\n    "members": \[.*"context_type": "panel"\n  \}\n\]\n$)"),
     .expect_stderr = Exactly(""),
     .files = kCards},
    {.name = "tests_included",
     .args = {"--json", "crowd", "--include-tests", "card"},
     .expect_stdout = Contains("\"file\": \"src/ui/Card.test.ts\""),
     .files = kCards},
    {.name = "tests_included_count",
     .args = {"crowd", "--include-tests", "card"},
     .expect_stderr = Contains("[OK] Found 1 crowd(s) with 5 total members\n"),
     .files = kCards},
    {.name = "auto_limited",
     .args = {"--quiet", "crowd", "--min-size", "2", "--limit", "1"},
     .expect_stdout = Matches(R"(^CROWD: "card")"),
     .files = kCards},
    {.name = "auto_min_size_excludes_all",
     .args = {"crowd", "--min-size", "99"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[!] No crowds detected in codebase\n"),
     .files = kCards},
    {.name = "no_match_spinner",
     .args = {"crowd", "zebra"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[!] No files found matching pattern 'zebra'\n"),
     .files = kCards},
    {.name = "no_match_json",
     .args = {"--json", "crowd", "zebra"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][crowd] No files found matching pattern 'zebra'\n"),
     .files = kCards},
    {.name = "no_match_quiet",
     .args = {"--quiet", "crowd", "zebra"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly(""),
     .files = kCards},
    {.name = "invalid_pattern_literal",
     .args = {"--json", "crowd", "["},
     .expect_stdout = Contains("\"file\": \"src/[id].ts\""),
     .expect_stderr = Matches(R"(^\[corvane\]\[warn\] pattern '\[' is not a valid regular expression \(.+\); matching it as literal text\n$)"),
     .files = kCards},
    {.name = "ok_status_line",
     .args = {"crowd", "card"},
     .expect_stderr = Contains("[OK] Found 1 crowd(s) with 4 total members\n"),
     .files = kCards},
};

CORV_CLI_CASES(CrowdCommand, kCases);

}  // namespace
}  // namespace corv::testing
