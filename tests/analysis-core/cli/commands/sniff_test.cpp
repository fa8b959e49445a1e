// `corv sniff` on a small repository: the deprecation line on every run, the
// text summary (golden), JSON, the section switches and --min-crowd-size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/golden.h"
#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Runs the sniff command on one small repository and checks how its sections, switches and
// messages fit together. Message and formatPrice are each exported from two files, which gives the
// 2 twins. All the expected counts follow from these seven files, so a new export or file name
// here can change the golden text and the numbers in several cases.
const std::vector<FixtureFile> kRepo = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/types.ts", "export interface Message {\n  id: string;\n}\n"},
    {"src/chat/message.ts", "export interface Message {\n  text: string;\n}\n"},
    {"src/main.ts", "import { Message } from './types';\nexport const first = {} as Message;\n"},
    {"src/legacy/price.ts", "export function formatPrice() {}\n"},
    {"src/shop/price.ts", "export function formatPrice() {}\n"},
    {"src/shop/price_list.ts", "export function listPrices() {}\n"},
};

// Goes to stderr, so JSON on stdout stays parseable, and --quiet does not silence it. The
// status_line case repeats this text as an escaped pattern, so the two have to change together.
const std::string kDeprecated = "[DEPRECATED] 'corv sniff' will be removed in 0.9. Use: corv findings\n";

// The total is the sum of the sections: 2 crowds + 4 dead parrots + 2 twins = 8. A section that a
// switch leaves out is null in JSON, not an empty list, while its count is 0, so --dead-only
// totals 4. Each of the two "only" switches rules out the other's section, so together they leave
// nothing and the report says 0. A minimum size of 3 keeps one of the 2 crowds. Without a snapshot
// the deprecation line still comes first, then the error.
const std::vector<CliCase> kCases = {
    {.name = "text",
     .args = {"--quiet", "sniff"},
     .expect_stdout = Exactly(read_golden("sniff_command.txt")),
     .expect_stderr = Exactly(kDeprecated),
     .files = kRepo},
    {.name = "status_line",
     .args = {"sniff"},
     .expect_stderr = Matches("^" + std::string("\\[DEPRECATED\\] 'corv sniff' will be removed in 0\\.9\\. Use: corv "
                                                "findings\n") +
                              "(?s).*\\[OK\\] Found 8 code smell\\(s\\)\n$"),
     .files = kRepo},
    {.name = "json_keeps_stdout_clean",
     .args = {"--json", "sniff"},
     .expect_stdout = Matches("(?s)^\\{\n  \"crowds\": \\[.*\"summary\": \\{\n    \"crowds\": 2,\n    "
                              "\"dead_parrots\": 4,\n    \"total\": 8,\n    \"twins\": 2\n  \\},\n  \"twins\": \\[.*\\]\n\\}\n$"),
     .expect_stderr = Exactly(kDeprecated + "[corv] No snapshot found, running initial scan...\n"),
     .files = kRepo},
    {.name = "dead_only",
     .args = {"--json", "sniff", "--dead-only"},
     .expect_stdout = Matches("(?s)^\\{\n  \"crowds\": null,\n.*\"total\": 4,\n    \"twins\": 0\n  \\},\n  "
                              "\"twins\": null\n\\}\n$"),
     .files = kRepo},
    {.name = "crowds_and_dead_compute_nothing",
     .args = {"--quiet", "sniff", "--crowds-only", "--dead-only"},
     .expect_stdout = Exactly("\U0001F415 SNIFFING FOR CODE SMELLS...\n\n"
                              "Summary: 0 smells found. These are hints, not verdicts - you decide what matters.\n"
                              "\n[OK] No code smells detected - codebase looks clean!\n"),
     .files = kRepo},
    {.name = "min_crowd_size",
     .args = {"--json", "sniff", "--crowds-only", "--min-crowd-size", "3"},
     .expect_stdout = Matches("(?s)\"crowds\": \\[\n    \\{\n      \"members\": \\[\n.*\"size\": 3\n    \\}\n  \\],\n"
                              ".*\"total\": 1,"),
     .files = kRepo},
    {.name = "no_snapshot",
     .args = {"--no-scan", "--quiet", "sniff"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[DEPRECATED\\] .*\n\\[corv\\]\\[error\\] No snapshot found"),
     .expect_status = 1,
     .files = kRepo},
};

CORV_CLI_CASES(CorvSniff, kCases);

}  // namespace
}  // namespace corv::testing
