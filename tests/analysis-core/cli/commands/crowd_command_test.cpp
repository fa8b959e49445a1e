// `corv crowd` as users run it on a small repository: a pattern crowd whose
// importer counts are direct importers (a barrel's importers are the
// barrel's, not its members') and its role, JSON, auto mode with --min-size
// and --limit, test files left out, the nothing-found notices and the
// literal fallback of an invalid pattern.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// The pattern "card" finds four non-test files here: Card.ts, CardList.ts and CardBadge.ts by file
// name, and index.ts, whose path lacks the word but which exports Card and CardList. Home.ts and
// About.ts only import those names and stay out of the crowd, so a new page does not lengthen the
// list but does raise the barrel's importer count. Card.test.ts becomes a fifth member only under
// --include-tests, though its import of Card.ts is counted either way. src/[id].ts is the one path
// with a bracket, which the literal "[" case needs.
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

// This notice goes to stderr even under --json, so stdout stays parseable, while the --quiet cases
// expect it to be absent. It is compared exactly in pattern_json and no_match_json. The
// invalid_pattern_literal case spells the same sentence out again with regex escapes, so a change
// of wording has to be made in both places.
const std::string kFirstScan = "[corv] No snapshot found, running initial scan...\n";

// Card.ts: the test file and the barrel; CardList.ts: the barrel; the barrel
// itself: Home (through its directory) and About. Card.ts and CardList.ts
// import the same two files (similarity 1).
const std::string kCardBlock =
    "CROWD: \"card\" [panel]\n"
    "Crowd Score: 8.0/10 (HIGH - needs attention!)\n"
    "\n"
    "FILES IN CROWD (4 files)\n"
    "  src/ui/Card.ts                                     \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"
    "\u2588\u2588 2 importers\n"
    "  src/ui/index.ts                                    \u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588\u2588"
    "\u2588\u2588 2 importers\n"
    "  src/ui/CardList.ts                                 \u2588\u2588\u2588\u2588\u2588\u2588 1 importers\n"
    "  src/ui/CardBadge.ts                                \u2588 0 importers\n"
    "\n"
    "=== ISSUES DETECTED ===\n"
    "  - Usage asymmetry: src/ui/Card.ts is primary, 1 underused\n"
    "  - Export overlap: 1 files export similar things\n"
    "  - Name collision: 4 files with similar names";

// One file imports the utils barrel; three import a file beside it.
const std::vector<FixtureFile> kUtils = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/utils/index.js", "export const version = 1;\n"},
    {"src/utils/date.js", "export const today = () => 1;\n"},
    {"src/app.js", "import { version } from './utils/index.js';\nexport const v = version;\n"},
    {"src/a.js", "import { today } from './utils/date.js';\nexport const a = today;\n"},
    {"src/b.js", "import { today } from './utils/date.js';\nexport const b = today;\n"},
    {"src/c.js", "import { today } from './utils/date.js';\nexport const c = today;\n"},
};

// The automatic cases follow from two crowds: "card" with 4 files and "list" with 2. The total of
// 6 adds crowd sizes, so index.ts and CardList.ts count twice. --min-size 3 drops "list" (2 < 3);
// --min-size 2 keeps both and --limit 1 then leaves "card", which comes first. With a pattern
// neither option applies: 4 files are printed despite --min-size 9 and --limit 0. "[" and "(" are
// both unclosed as regular expressions; taken literally, the first matches src/[id].ts and the
// second matches nothing. --quiet silences the nothing-found notice but not the invalid-pattern
// warning.
const std::vector<CliCase> kCases = {
    {.name = "importers_of_a_directory_barrel_only",
     .args = {"--quiet", "crowd", "utils"},
     .expect_stdout = Matches("(?s)  src/utils/date.js +[^\n]* 3 importers\n  src/utils/index.js +[^\n]* 1 importers\n"),
     .files = kUtils},
    {.name = "pattern_text",
     .args = {"--quiet", "crowd", "card"},
     .expect_stdout = Exactly(kCardBlock + "\n"),
     .expect_stderr = Exactly(""),
     .files = kCards},
    {.name = "pattern_json",
     .args = {"--json", "crowd", "card"},
     .expect_stdout = Matches(
         R"((?s)^\[\n  \{\n    "pattern": "card",\n    "members": \[\n      \{\n        "file": "src/ui/Card.ts",\n)"
         R"(        "match_reason": \{\n          "type": "name_match",\n          "matched": "card"\n        \},\n)"
         R"(        "importer_count": 2,\n        "similarity_scores": \[\n          \[\n            "src/ui/CardList.ts",\n)"
         R"(            1.0\n          \]\n        \],\n        "is_test": false\n      \},.*"score": 8.0,.*)"
         R"("files": \[\n          "Card.ts ↔ CardList.ts"\n        \],.*"context_type": "panel"\n  \}\n\]\n$)"),
     .expect_stderr = Exactly(kFirstScan),
     .files = kCards},
    {.name = "tests_included",
     .args = {"--json", "crowd", "--include-tests", "card"},
     .expect_stdout = Contains("\"file\": \"src/ui/Card.test.ts\""),
     .files = kCards},
    {.name = "tests_included_count",
     .args = {"crowd", "--include-tests", "card"},
     .expect_stderr = Contains("[OK] Found 1 crowd(s) with 5 total members\n"),
     .files = kCards},
    // Frequent words: "card" (9 times), "list" (3 times).
    {.name = "auto_all",
     .args = {"crowd"},
     .expect_stdout = Matches(R"((?s)^Found 2 potential crowds:\n\nCROWD: "card" \[panel\]\n.*\n\n)"
                              R"(CROWD: "list" \[list\]\nCrowd Score: 1.0/10 \(LOW - probably fine\)\n\n)"
                              R"(FILES IN CROWD \(2 files\)\n  src/ui/index.ts +█+ 2 importers\n  src/ui/CardList.ts +█+ 1 importers\n\n$)"),
     .expect_stderr = Contains("[OK] Found 2 crowd(s) with 6 total members\n"),
     .files = kCards},
    {.name = "auto_min_size",
     .args = {"--quiet", "crowd", "--min-size", "3"},
     .expect_stdout = Exactly(kCardBlock + "\n"),
     .files = kCards},
    {.name = "auto_limited",
     .args = {"--quiet", "crowd", "--min-size", "2", "--limit", "1"},
     .expect_stdout = Exactly(kCardBlock + "\n"),
     .files = kCards},
    {.name = "pattern_ignores_limit",
     .args = {"--quiet", "crowd", "card", "--limit", "0", "--min-size", "9"},
     .expect_stdout = Exactly(kCardBlock + "\n"),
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
     .expect_stderr = Exactly(kFirstScan + "[corv][crowd] No files found matching pattern 'zebra'\n"),
     .files = kCards},
    {.name = "no_match_quiet",
     .args = {"--quiet", "crowd", "zebra"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly(""),
     .files = kCards},
    {.name = "invalid_pattern_literal",
     .args = {"--json", "crowd", "["},
     .expect_stdout = Contains("\"file\": \"src/[id].ts\""),
     .expect_stderr = Matches(R"(^\[corvane\]\[warn\] pattern '\[' is not a valid regular expression \(.+\); matching it )"
                              R"(as literal text\n\[corv\] No snapshot found, running initial scan\.\.\.\n$)"),
     .files = kCards},
    {.name = "invalid_pattern_warns_when_quiet",
     .args = {"--quiet", "crowd", "("},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches(R"(^\[corvane\]\[warn\] pattern '\(' is not a valid regular expression \(.+\); matching it )"
                              R"(as literal text\n$)"),
     .files = kCards},
    {.name = "ok_status_line",
     .args = {"crowd", "card"},
     .expect_stderr = Contains("[OK] Found 1 crowd(s) with 4 total members\n"),
     .files = kCards},
    {.name = "no_snapshot",
     .args = {"--no-scan", "crowd", "card"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[ERR] Failed to load snapshot: No snapshot found and --no-scan is set."),
     .expect_status = 1,
     .files = kCards},
};

// Runs the whole table under the suite name CrowdCommand, so a further behaviour needs only
// another entry in kCases. The table copies kCards, kUtils, kCardBlock and kFirstScan while it is
// being initialized, and objects of one source file are initialized in the order they are defined,
// so these must stay above it.
CORV_CLI_CASES(CrowdCommand, kCases);

}  // namespace
}  // namespace corv::testing
