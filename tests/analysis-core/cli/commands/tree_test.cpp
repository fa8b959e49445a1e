// `corv tree` as users run it: the aligned text tree, JSON and JSON Lines,
// depth 0, artifacts, --files, --top and --match, and an invalid --match
// that ends the command before any walk.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// Four files in nested directories give every case the same figures: 4 directories, 4 files and 3
// + 1 + 1 + 1 = 6 lines. The table runs the command with different options over this tree and
// matches the output mostly by regular expression, because the root's name and absolute path
// differ between runs. Any file added here shifts the summaries and the drawn branches.
const std::vector<FixtureFile> kTree = {
    {"README.md", "# fixture\n"},
    {"src/main.ts", "const a = 1;\nconst b = 2;\nconsole.log(a + b);\n"},
    {"src/util/deep.ts", "export const x = 1;\n"},
    {"node_modules/pkg/index.js", "module.exports = 1;\n"},
};

// Directories come before files at each level, so src/util/deep.ts precedes src/main.ts in both
// the tree and the --files list. The space counts in the text case pin the alignment: 20 columns
// up to the end of index.js plus 16, or 13 for README.md plus 23, both put the number after column
// 36. --loc is inclusive, so the 3-line file is large at 3. In depth_zero the `+` is a quantifier:
// it accepts two or more spaces before the line count 1. `(?s)` lets `.*` run across the JSON's
// line breaks.
const std::vector<CliCase> kCases = {
    {.name = "text", .args = {"tree", "--loc", "3", "--summary"},
     .expect_stdout = Matches("^[^\n]+/\n"
                              "├── node_modules\n"
                              "│   └── pkg\n"
                              "│       └── index\\.js {16}1\n"
                              "├── src\n"
                              "│   ├── util\n"
                              "│   │   └── deep\\.ts {17}1\n"
                              "│   └── main\\.ts {21}3\n"
                              "└── README\\.md {23}1\n"
                              "\nLarge files \\(>= 3 LOC\\):\n  src/main\\.ts \\(3 LOC\\)\n"
                              "\nSummary: directories: 4, files: 4, files with LOC: 4, total LOC: 6\n$"),
     .files = kTree},
    {.name = "depth_zero", .args = {"tree", "--depth", "0"},
     .expect_stdout = Matches("^[^\n]+/\n└── README\\.md  +1\n$"), .files = kTree},
    {.name = "artifacts", .args = {"tree", "--find-artifacts"},
     .expect_stdout = Matches("^/[^\n]*/node_modules\n$"), .files = kTree},
    {.name = "files", .args = {"tree", "--files", "--match", "\\.ts$"},
     .expect_stdout = Exactly("src/util/deep.ts\nsrc/main.ts\n"), .files = kTree},
    {.name = "top", .args = {"tree", "--top", "1", "--loc", "1"},
     .expect_stdout = Matches("^[^\n]+/\nTop 1 files \\(>= 1 LOC\\):\n  src/main\\.ts \\(3 LOC\\)\n"
                              "\nSummary: directories: 4, files: 4, files with LOC: 4, total LOC: 6\n$"),
     .files = kTree},
    {.name = "match_nothing", .args = {"tree", "--match", "zzz"}, .expect_stdout = Matches("^/[^\n]+/ \\(empty\\)\n$"),
     .files = kTree},
    {.name = "match_invalid", .args = {"tree", "--match", "("}, .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] .*missing \\)"), .expect_status = 1, .files = kTree},
    {.name = "json", .args = {"--json", "tree", "--depth", "0"},
     .expect_stdout = Matches("(?s)^\\{\n  \"entries\": \\[\n    \\{\n      \"isLarge\": false,\n      \"loc\": 1,\n"
                              "      \"path\": \"README\\.md\",\n      \"type\": \"file\"\n    \\}\n  \\],\n"
                              "  \"options\": \\{\n    \"color\": \"auto\",\n.*\"maxDepth\": 0,\n"
                              "    \"summary\": false,\n    \"useGitignore\": true\n  \\},\n  \"root\": \"/.*\",\n"
                              "  \"summary\": \\{\n    \"directories\": 0,\n    \"files\": 1,\n.*\\}\n$"),
     .files = kTree},
    {.name = "json_files", .args = {"--json", "tree", "--files", "--depth", "0"},
     .expect_stdout = Exactly("README.md\n[]\n"), .files = kTree},
};

CORV_CLI_CASES(Tree, kCases);

}  // namespace
}  // namespace corv::testing
