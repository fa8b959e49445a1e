// `corv insights` as users run it: the list and its JSON on a fixture with a
// binding pair and a huge file, and the empty answer (options are refused
// by the shared parser, see usage_test).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Runs `corv insights` on one fixture that gives two insights and on a project without files.
// `lines_of_code()` generates the large source file, so the table need not hold its text. The text
// and JSON cases share the fixture, and both expect the binding pair before the huge file.
std::string lines_of_code(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += "const value" + std::to_string(i) + " = " + std::to_string(i) + ";\n";
    return text;
}

// The two `user` files share a stem across TypeScript and Rust, which makes the binding pair. The
// limit in the message is "> 2000 LOC", so 2001 lines is the smallest count that crosses it; 2000
// would not.
const std::vector<FixtureFile> kBindingPairAndHugeFile = {
    {"src/user.ts", "export function loadUser() { return 1; }\n"},
    {"src-tauri/src/user.rs", "pub fn load_user() -> u32 { 1 }\n"},
    {"src/big.ts", lines_of_code(2001)},
};

// The JSON case matches stderr exactly, which shows that the "[OK] Found" line is left out there.
// Its pattern keeps titles, severities, order and layout fixed but leaves most of the message
// wording open. An empty project still prints a line in text mode.
const std::vector<CliCase> kCases = {
    {.name = "binding_pair_and_huge_file",
     .args = {"insights"},
     .expect_stdout = Exactly(
         "Insights:\n"
         "  - [INFO] Potential cross-language binding pairs: Found 1 file stem(s) shared across languages: 'user' "
         "(ts/rs). These may be binding pairs (e.g., Python/Rust FFI or TS/Rust Tauri commands). Check if they should "
         "share types/interfaces.\n"
         "  - [MEDIUM] Huge files detected: Found 1 files with > 2000 LOC (e.g. src/big.ts). Consider splitting "
         "them.\n"),
     .expect_stderr = Contains("[OK] Found 2 insight(s)\n"),
     .files = kBindingPairAndHugeFile},
    {.name = "json_array_without_status_line",
     .args = {"--json", "insights"},
     .expect_stdout = Matches("^\\[\n  \\{\n    \"title\": \"Potential cross-language binding pairs\",\n"
                              "    \"severity\": \"info\",\n    \"message\": \"Found 1 [^\n]+\"\n  \\},\n"
                              "  \\{\n    \"title\": \"Huge files detected\",\n    \"severity\": \"medium\",\n"
                              "    \"message\": \"[^\n]+\"\n  \\}\n\\]\n$"),
     .expect_stderr = Exactly("[corv] No snapshot found, running initial scan...\n"),
     .files = kBindingPairAndHugeFile},
    {.name = "empty_project",
     .args = {"insights"},
     .expect_stdout = Exactly("[corv][insights] No insights found\n"),
     .expect_stderr = Contains("[OK] Found 0 insight(s)\n")},
};

CORV_CLI_CASES(InsightsCli, kCases);

}  // namespace
}  // namespace corv::testing
