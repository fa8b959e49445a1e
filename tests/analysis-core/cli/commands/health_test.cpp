// `corv health` on small fixture repositories: the clean summary (text
// golden and the fixed JSON object), one dead export with its top file,
// cycles and twins with their counts, colour, and a missing snapshot.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/analysis-core/cli/commands/cycle_fixtures.h"
#include "tests/support/cli_runner.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

// Runs `corv health` over small projects whose findings are known in advance and compares the two
// output streams and the exit status. Each row of `kCases` joins arguments, fixture files and
// expectations, and `CORV_CLI_CASES` makes the tests from the table. The fixtures and `kCleanJson`
// are used while `kCases` is initialized, which within one file goes in order of definition, so
// they have to stay above it.
const std::vector<FixtureFile> kClean = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "console.log('hello');\n"},
};

// No file imports `src/a.ts`, so `lonely` is the single dead export and its file is the only one
// under "top files".
const std::vector<FixtureFile> kOneDead = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "console.log('hello');\n"},
    {"src/a.ts", "export function lonely() {}\n"},
};

// A two-file (high-risk) cycle, and `formatPrice` exported by two files, both imported.
const std::vector<FixtureFile> kCycleAndTwins = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "import { a } from './a';\nimport { formatPrice } from './fmt/one';\n"
                    "import { formatPrice as f2 } from './fmt/two';\nconsole.log(a, formatPrice, f2);\n"},
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\n"},
    {"src/fmt/one.ts", "export function formatPrice(x: number): string { return String(x); }\n"},
    {"src/fmt/two.ts", "export function formatPrice(x: number): string { return String(x + 1); }\n"},
};

// Compared byte for byte, so key order, indentation, the notes and the final newline are all
// fixed. The `json` delimiter is needed: the text itself contains a closing parenthesis followed
// by a quote, as after `corv findings`, which would end a plain raw string early.
const std::string kCleanJson = R"json({
  "cycles": {
    "high_risk": 0,
    "structural": 0,
    "total": 0
  },
  "dead_exports": {
    "high_confidence": 0,
    "low_confidence": 0,
    "total": 0
  },
  "scope": {
    "covered": [
      "cycles",
      "dead_exports",
      "exact_twin_groups"
    ],
    "doctrine_note": "narrow OK on this surface does not imply broad OK across the repo",
    "not_covered": [
      "duplicate_export_groups (see `corv findings`)",
      "insights / huge files / missing handlers (see `corv insights`)",
      "barrel chaos / missing index.ts / inconsistent paths (see `corv twins`)",
      "coverage gaps (see `corv coverage`)",
      "route twins (see `corv routes`)"
    ]
  },
  "twins": {
    "total": 0
  }
}
)json";

// The report goes to stdout and the status line to stderr, where `--quiet` leaves nothing. In
// `cycle_and_twins` both `formatPrice` exports are imported, so they count as twins but not as
// dead. In `search_capped`, seven files that all import each other form 7 * 6 / 2 = 21 pairs, the
// high-risk two-file cycles; 979 longer ones fill the count up to 1000. Without a snapshot stdout
// stays empty even with `--json`, so a reader gets no partial object.
const std::vector<CliCase> kCases = {
    {.name = "clean_text",
     .args = {"health"},
     .expect_stdout = Exactly(read_golden("health_clean.txt")),
     .expect_stderr = Contains("[OK] Health check complete\n"),
     .files = kClean},
    {.name = "clean_json",
     .args = {"--json", "health"},
     .expect_stdout = Exactly(kCleanJson),
     .files = kClean},
    {.name = "one_dead_export",
     .args = {"--quiet", "health"},
     .expect_stdout = Contains("Dead:        1 high confidence, 0 low\n             top files: a.ts (1 dead)\n"),
     .expect_stderr = Exactly(""),
     .files = kOneDead},
    {.name = "cycle_and_twins",
     .args = {"--quiet", "health"},
     .expect_stdout = Contains("Cycles:      1 total (1 high-risk, 0 structural)\n"
                               "Dead:        [OK] (none detected)\n"
                               "Twins:       1 duplicate symbol groups\n"
                               "             top: formatPrice (2 files)\n"),
     .files = kCycleAndTwins},
    {.name = "colour_always",
     .args = {"--quiet", "--color=always", "health"},
     .expect_stdout = Contains("Cycles:      \x1b[31m1 total\x1b[0m (\x1b[31m1\x1b[0m high-risk, \x1b[33m0\x1b[0m structural)\n"),
     .files = kCycleAndTwins},
    {.name = "search_capped",
     .args = {"--quiet", "health"},
     .expect_stdout = Contains("Cycles:      1000+ (search capped) (21 high-risk, 979 structural)\n"),
     .files = seven_files_importing_each_other()},
    {.name = "no_snapshot",
     .args = {"--json", "--no-scan", "health"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[corv][error] No snapshot found and --no-scan is set."),
     .expect_status = 1,
     .files = kClean},
};

CORV_CLI_CASES(CorvHealth, kCases);

}  // namespace
}  // namespace corv::testing
