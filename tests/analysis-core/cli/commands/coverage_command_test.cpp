// `corv coverage` as users run it: gaps and the structural report on a small
// repository, their JSON shapes and status lines, and the refusal of an
// unknown --min-severity word before any snapshot work.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Three exports, two of them imported by the test file: 2/3.
const std::vector<FixtureFile> kTested = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "export const x = 1;\nexport const y = 2;\nexport const z = 3;\n"},
    {"src/a.test.ts", "import { x, y } from \"./a\";\nexport const t = [x, y];\n"},
};

const std::vector<CliCase> kCases = {
    {.name = "unknown_severity",
     .args = {"coverage", "--min-severity", "urgent", "/nonexistent/root"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][coverage] unknown --min-severity value 'urgent'. Valid: critical, high, "
                              "medium, low\n"),
     .expect_status = 2},
    {.name = "severity_any_case",
     .args = {"--json", "coverage", "--min-severity", "HIGH"},
     .expect_stdout = Exactly("[]\n"),
     .files = kTested},
    {.name = "tests_json_declared_order",
     .args = {"--json", "coverage", "--tests"},
     .expect_stdout = Matches(R"((?s)^\{\n  "handlers": \[\],\n  "exports_without_tests": \[.*"test_file_count": 1,\n  "prod_file_count": 1,\n  "coverage_percent": 66.66667\n\}\n$)"),
     .files = kTested},
    {.name = "tests_and_gaps_sorted",
     .args = {"--json", "coverage", "--tests", "--gaps"},
     .expect_stdout = Matches(R"((?s)^\{\n  "gaps": \[.*"tests": \{\n    "coverage_percent": 66.66667175292969,\n    "exports_without_tests")"),
     .files = kTested},
    {.name = "tests_text",
     .args = {"coverage", "--tests"},
     .expect_stdout = Exactly("Structural Test Coverage:\n  Test files:   1\n  Prod files:   1\n  Coverage:     66.7%\n"
                              "  Handlers:     0 missing tests, 0 test-only, 0 uncovered\n  Exports w/o tests: 1\n\n"
                              "Exports without tests (1):\n  [?] z (src/a.ts:3)\n"),
     .expect_stderr = Contains("[OK] Coverage 66.7% (1 test file(s))\n"),
     .files = kTested},
    {.name = "gaps_text",
     .args = {"coverage", "--handlers", "--events"},
     .expect_stdout = Exactly("[OK] No coverage gaps found - all production code is tested!\n"),
     .expect_stderr = Contains("[OK] Found 0 coverage gap(s)\n"),
     .files = kTested},
    {.name = "quiet_has_no_status",
     .args = {"--quiet", "coverage"},
     .expect_stderr = Exactly(""),
     .files = kTested},
};

CORV_CLI_CASES(CoverageCommand, kCases);

}  // namespace
}  // namespace corv::testing
