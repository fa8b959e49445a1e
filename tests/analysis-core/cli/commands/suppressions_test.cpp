// `corv suppressions`: the summary, list and JSON forms over fixture
// repositories, the `--type` tokens, `.semgrepignore` exclusions and the
// directories the walk never enters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

// Each case sets up a small group of files, runs the command with its arguments and compares
// stdout, stderr or exit status with text written out in the table. The shared strings and file
// sets come first, kCases combines them with arguments and expectations, and the macro at the end
// takes the finished table. Objects at namespace scope are initialised from top to bottom, so
// everything kCases copies has to stay defined above it. Two file sets do most of the work: one
// attribute that yields two silencers, and a mixed tree whose paths decide what is counted.
const std::string kValid =
    "nosemgrep, dead-code, allow, ignore, unsafe, unsafe-env-var, ts-ignore, ts-expect-error, ts-nocheck, "
    "eslint-disable, noqa, type-ignore, pylint-disable, mypy-ignore, shellcheck";
// Closes a summary that has a Total line. An inventory without silencers ends at its "(no
// silencers detected)" line and carries no tip, and neither do the list and JSON forms.
const std::string kTip = "Tip: `corv suppressions --type <kind>` to list one bucket; `--json` for full machine output.\n";
// One attribute naming two lints counts as two silencers: dead_code goes to its own bucket and
// unused_imports to allow. The summary therefore shows two rows of 1 but "2 silencers across 1
// files", because files are counted once in the total.
const FixtureFile kAllow = {"a.rs", "#[allow(dead_code, unused_imports)]\nfn f() {}\n"};

// With .semgrepignore applied, 7 silencers in 5 files remain: two dead-code in src/lib.rs,
// dead-code and unsafe-env-var in src/main.rs, and one each in src/fixtures/a.rs, web/app.ts and
// .github/s.sh. The `fixtures` line drops only the top-level directory, while `setup.py` drops
// both deep/setup.py and setup.py.d/x.py, so no noqa row appears. .hidden, node_modules and build
// are not entered even with --include-fixtures, but .github is. Adding a file here changes the
// totals of several cases.
const std::vector<FixtureFile> kMixed = {
    {"src/lib.rs", "#[allow(dead_code)]\nfn a() {}\n#[allow(dead_code)]\nfn b() {}\n"},
    {"src/main.rs", "#[allow(dead_code)]\nfn main() { unsafe { std::env::set_var(\"A\", \"1\"); } }\n"},
    {"web/app.ts", "// @ts-ignore\nx();\n"},
    {"fixtures/a.rs", "#[allow(dead_code)]\n"},
    {"src/fixtures/a.rs", "#[allow(x)]\n"},
    {"web/app.min.js", "// @ts-ignore\n"},
    {"deep/setup.py", "x  # noqa\n"},
    {"setup.py.d/x.py", "y  # noqa\n"},
    {".hidden/a.py", "x  # noqa\n"},
    {"node_modules/m/a.js", "// @ts-ignore\n"},
    {"build/a.rs", "#[allow(x)]\n"},
    {".github/s.sh", "# shellcheck disable=SC2086\n"},
    {".semgrepignore", "# comment\n\nfixtures\n*.min.js\nsetup.py\n"},
};

// A --type filter switches the output to a list unless --summary is given as well. Its tokens may
// be separated by commas, repeated across flags, written in capitals or shortened, as `unsafe-env`
// and `mypy` show. One unknown token ends the run with status 2 and no output, even beside a valid
// one: "dead-code, foo" reports 'foo' without its leading space. fixtures/a.rs is missing from the
// list with fixtures because it holds dead-code, which that filter does not select.
const std::vector<CliCase> kCases = {
    {.name = "summary",
     .args = {"suppressions"},
     .expect_stdout = Exactly("Suppression inventory — . (after .semgrepignore)\n\n"
                              "  dead-code              :    1 (1 file)  <- forgotten gems\n"
                              "  allow                  :    1 (1 file)\n\n"
                              "Total: 2 silencers across 1 files.\n" + kTip),
     .expect_stderr = Exactly(""),
     .files = {kAllow}},
    {.name = "json",
     .args = {"suppressions", "--json"},
     .expect_stdout = Exactly("[\n  {\n    \"kind\": \"allow\",\n    \"file\": \"a.rs\",\n    \"line\": 1,\n"
                              "    \"snippet\": \"#[allow(dead_code, unused_imports)]\",\n"
                              "    \"rule_id\": \"allow(unused_imports)\"\n  },\n"
                              "  {\n    \"kind\": \"dead-code\",\n    \"file\": \"a.rs\",\n    \"line\": 1,\n"
                              "    \"snippet\": \"#[allow(dead_code, unused_imports)]\",\n"
                              "    \"rule_id\": \"allow(dead_code)\"\n  }\n]\n"),
     .files = {kAllow}},
    {.name = "json_empty", .args = {"--json", "suppressions"}, .expect_stdout = Exactly("[]\n")},
    {.name = "unknown_type",
     .args = {"suppressions", "--type", "dead-code, foo"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][suppressions] unknown --type token 'foo'. Valid: " + kValid + "\n"),
     .expect_status = 2},
    {.name = "missing_root",
     .args = {"suppressions", "nowhere"},
     .expect_stderr = Exactly("[corv][suppressions] root 'nowhere' does not exist\n"),
     .expect_status = 2},
    {.name = "no_silencers",
     .args = {"suppressions", "--include-fixtures"},
     .expect_stdout = Exactly("Suppression inventory — . (including fixtures)\n\n  (no silencers detected)\n"),
     .files = {{"a.rs", "fn f() {}\n"}}},
    {.name = "mixed_summary_after_semgrepignore",
     .args = {"suppressions"},
     .expect_stdout = Exactly("Suppression inventory — . (after .semgrepignore)\n\n"
                              "  dead-code              :    3 (2 files)  <- forgotten gems\n"
                              "  allow                  :    1 (1 file)\n"
                              "  unsafe-env-var         :    1 (1 file)  (Rust 2024 boilerplate)\n"
                              "  ts-ignore              :    1 (1 file)\n"
                              "  shellcheck             :    1 (1 file)\n\n"
                              "Total: 7 silencers across 5 files.\n" + kTip),
     .files = kMixed},
    {.name = "mixed_list_including_fixtures",
     .args = {"suppressions", "--include-fixtures", "--type", "NOQA,ts-ignore", "--type=allow"},
     .expect_stdout = Exactly("  deep/setup.py:1  noqa  x  # noqa\n"
                              "  setup.py.d/x.py:1  noqa  y  # noqa\n"
                              "  src/fixtures/a.rs:1  allow  [allow(x)]  #[allow(x)]\n"
                              "  web/app.min.js:1  ts-ignore  // @ts-ignore\n"
                              "  web/app.ts:1  ts-ignore  // @ts-ignore\n"),
     .files = kMixed},
    {.name = "filter_with_summary",
     .args = {"suppressions", "--type", "unsafe-env", "--summary"},
     .expect_stdout = Contains("\n  unsafe-env-var         :    1 (1 file)  (Rust 2024 boilerplate)\n\nTotal: 1 "),
     .files = kMixed},
    {.name = "filter_without_matches",
     .args = {"suppressions", "--type", "mypy"},
     .expect_stdout = Exactly("(no matches)\n"),
     .files = kMixed},
    {.name = "root_named_build_is_scanned",
     .args = {"suppressions", "build", "--type", "allow"},
     .expect_stdout = Exactly("  a.rs:1  allow  [allow(x)]  #[allow(x)]\n"),
     .files = kMixed},
};

CORV_CLI_CASES(SuppressionsCli, kCases);

}  // namespace
}  // namespace corv::testing
