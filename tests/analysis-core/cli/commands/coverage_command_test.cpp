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

// Three command handlers, all called; the test names only load_doc. One
// emitted event, and one handler-like name only the test imports.
const std::vector<FixtureFile> kBridges = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src-tauri/src/main.rs",
     "#[tauri::command]\nfn save_doc() {}\n\n#[tauri::command]\nfn load_doc() {}\n\n#[tauri::command]\nfn zap_doc() {}\n"},
    {"src/app.ts",
     "import { invoke } from \"@tauri-apps/api/core\";\nimport { emit } from \"@tauri-apps/api/event\";\n"
     "export async function run() {\n  await invoke(\"zap_doc\");\n  await invoke(\"load_doc\");\n"
     "  await invoke(\"save_doc\");\n  await emit(\"doc-saved\", 1);\n}\n"},
    {"src/app.test.ts",
     "import { load_doc } from \"./app\";\nimport { handleOldCommand } from \"./old\";\n"
     "export const t = [load_doc, handleOldCommand];\n"},
};

const std::string kCriticalSection =
    "CRITICAL - Handlers without tests (2):\n"
    "  [!!] save_doc (src-tauri/src/main.rs:2)\n"
    "       Add test coverage for handler 'save_doc' - it's called from 1 production location(s) but has no tests\n"
    "  [!!] zap_doc (src-tauri/src/main.rs:8)\n"
    "       Add test coverage for handler 'zap_doc' - it's called from 1 production location(s) but has no tests\n\n";
// The emit call is the seventh line of app.ts, after two imports, the function header and three
// invoke calls, and it is the single emission counted in the advice. The advice is indented to
// start under the name: six spaces after the `[!]` marker, against seven after the wider `[!!]` of
// the critical section. Like the other sections it ends with a blank line, so sections can be
// joined in any selection without further separators.
const std::string kHighSection =
    "HIGH - Events without tests (1):\n"
    "  [!] doc-saved (src/app.ts:7)\n"
    "      Add test coverage for event 'doc-saved' - emitted from 1 location(s) but not tested\n\n";
// The test imports this name from `./old`, a file that kBridges does not contain, so nothing in
// production defines or calls it. Its location is the test file alone, with no line number, unlike
// the other gaps. It counts in the heading but not in the summary line: the full report says 4
// found, which is 2 handlers, 1 event and this one, while the summary names only the handlers and
// the event.
const std::string kLowSection = "LOW - Tested but unused (1):\n  [-] handleOldCommand (src/app.test.ts)\n\n";
// The leading newline leaves a blank line after the summary. The hint closes a gap listing in text
// form; the structural report on its own and the message for no gaps end without it.
const std::string kRunJson = "\nRun `corv coverage --json` for machine-readable output.\n";

// The structural report is stricter than the gap list: it counts load_doc as missing tests too,
// and sorts the three handlers by name. With kBridges its coverage is 0.0%, as `run` is the one
// export and no test imports it. With kTested it is 2 of 3, printed as 66.7% in text. The JSON
// shows that single-precision value as 66.66667 when --tests stands alone, and widened to double
// as 66.66667175292969 when --gaps joins it. A bad severity word exits with 2, a snapshot that
// cannot be loaded with 1.
const std::vector<CliCase> kCases = {
    {.name = "gaps_by_severity_then_target",
     .args = {"coverage"},
     .expect_stdout = Exactly("Test Coverage Gaps (4 found):\n\n" + kCriticalSection + kHighSection + kLowSection +
                              "Summary: 2 handlers, 1 events without test coverage\n" + kRunJson),
     .expect_stderr = Contains("[OK] Found 4 coverage gap(s)\n"),
     .files = kBridges},
    {.name = "handlers_only",
     .args = {"--quiet", "coverage", "--handlers"},
     .expect_stdout = Exactly("Test Coverage Gaps (2 found):\n\n" + kCriticalSection +
                              "Summary: 2 handlers, 0 events without test coverage\n" + kRunJson),
     .files = kBridges},
    {.name = "events_only",
     .args = {"--quiet", "coverage", "--events-only"},
     .expect_stdout = Exactly("Test Coverage Gaps (1 found):\n\n" + kHighSection +
                              "Summary: 0 handlers, 1 events without test coverage\n" + kRunJson),
     .files = kBridges},
    {.name = "min_severity_high",
     .args = {"--json", "coverage", "--min-severity", "HIGH"},
     .expect_stdout = Matches(R"((?s)^\[\n  \{\n    "kind": "handler_without_test",\n    "target": "save_doc",\n)"
                              R"(    "location": "src-tauri/src/main.rs:2",\n    "severity": "critical",\n.*)"
                              R"("context": "Called from: src/app.ts",\n    "files": \[\n      "src/app.ts"\n    \]\n  \},\n)"
                              R"(.*"target": "zap_doc".*"target": "doc-saved".*"severity": "high".*\n\]\n$)"),
     .files = kBridges},
    {.name = "tests_with_handlers",
     .args = {"--quiet", "coverage", "--tests"},
     .expect_stdout = Exactly("Structural Test Coverage:\n  Test files:   1\n  Prod files:   2\n  Coverage:     0.0%\n"
                              "  Handlers:     3 missing tests, 0 test-only, 0 uncovered\n  Exports w/o tests: 1\n\n"
                              "Handlers missing tests (3):\n  [!] load_doc (src-tauri/src/main.rs:5)\n"
                              "  [!] save_doc (src-tauri/src/main.rs:2)\n  [!] zap_doc (src-tauri/src/main.rs:8)\n\n"
                              "Exports without tests (1):\n  [?] run (src/app.ts:3)\n"),
     .files = kBridges},
    {.name = "tests_and_gaps_text",
     .args = {"coverage", "--tests", "--min-severity", "critical"},
     .expect_stdout = Matches(R"((?s)^Structural Test Coverage:\n.*  \[\?\] run \(src/app.ts:3\)\n\n)"
                              R"(Test Coverage Gaps \(2 found\):\n\nCRITICAL)"),
     .expect_stderr = Contains("[OK] Found 2 gap(s), coverage 0.0%\n"),
     .files = kBridges},
    {.name = "no_snapshot",
     .args = {"--no-scan", "coverage"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Contains("[ERR] Failed to load snapshot: No snapshot found and --no-scan is set."),
     .expect_status = 1,
     .files = kTested},
    {.name = "no_snapshot_json",
     .args = {"--json", "--no-scan", "coverage"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Exactly("[corv][error] No snapshot found and --no-scan is set. Run 'corv' first to create a "
                              "snapshot.\n"),
     .expect_status = 1,
     .files = kTested},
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
