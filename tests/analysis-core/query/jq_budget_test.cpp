// Filters that never end or grow without bound are stopped at their budget
// with one error line (the last, after the first run's scan) and status 1,
// never an abort or a hang.
#include <gtest/gtest.h>

#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Small limits keep the endless cases short. The ordinary filter and the error case run under the
// same limits, which shows that these neither stop normal work nor hide a filter's own error.
const std::vector<std::pair<std::string, std::string>> kSmallBudget = {{"CORV_JQ_TIMEOUT_SECS", "2"},
                                                                       {"CORV_JQ_MAX_MEMORY_MB", "256"}};
const std::vector<FixtureFile> kProject = {{"package.json", "{}\n"}, {"src/a.ts", "export const a = 1;\n"}};

// The patterns end in `$`, so the budget message must be the last thing on stderr, whatever the
// scan printed before it. The range case does have an end, a billion values away, so it is the
// clock that stops it. The nesting case builds an array around an array without producing a value,
// and is expected to hit the memory limit before the two seconds are over.
const std::vector<CliCase> kBudgetCases = {
    {.name = "endless_recursion",
     .args = {". | def f: f; f"},
     .env = kSmallBudget,
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("\\[corv\\]\\[error\\] jq: time budget of 2 s exceeded\n$"),
     .expect_status = 1,
     .files = kProject},
    {.name = "endless_range",
     .args = {". | last(range(1e9))"},
     .env = kSmallBudget,
     .expect_stderr = Matches("\\[corv\\]\\[error\\] jq: time budget of 2 s exceeded\n$"),
     .expect_status = 1,
     .files = kProject},
    {.name = "endless_nesting",
     .args = {". | def f: [f]; f"},
     .env = kSmallBudget,
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("\\[corv\\]\\[error\\] jq: memory budget of 256 MiB exceeded\n$"),
     .expect_status = 1,
     .files = kProject},
    {.name = "ordinary_filter_within_budget",
     .args = {"[.files[].path]|sort|join(\",\")", "-r"},
     .env = kSmallBudget,
     .expect_stdout = Exactly("package.json,src/a.ts\n"),
     .files = kProject},
    {.name = "run_errors_still_reported",
     .args = {". | error(\"boom\")"},
     .env = kSmallBudget,
     .expect_stderr = Contains("Filter execution failed: Filter execution error: boom"),
     .expect_status = 1,
     .files = kProject},
};

CORV_CLI_CASES(JqBudget, kBudgetCases);

}  // namespace
}  // namespace corv::testing
