// `corv dead` as users run it on small fixture repositories: the text and
// JSON answers, high-confidence mode, the limit options, --with-shadows, the
// dead-ok directive of the ignore file, and a snapshot that cannot be had.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// The same sentence is expected in the text listing and, pasted between quotes, in the JSON
// output. That works because it holds no double quote, backslash or line break; a wording that
// adds one must be escaped in the JSON case. The zero counts are fixed text, since the cases that
// use it concern symbols without a detected reference.
std::string reason(const std::string& symbol) {
    return fmt::format(
        "Exported symbol '{}' has no detected imports. Checked: import statements (0), re-exports (0), dynamic "
        "imports (0), JSX references (0). Consider: If used via barrel exports or external packages, verify "
        "manually. If truly unused, safe to remove.",
        symbol);
}

// One finding takes two lines. For example, `[!] HIGH`, `lonely` and `src/b.ts:3` give "  [!] HIGH
// - lonely in src/b.ts:3" and below it the reason, indented by five spaces.
std::string entry(const std::string& marker, const std::string& symbol, const std::string& location) {
    return fmt::format("  {} - {} in {}\n     {}\n", marker, symbol, location, reason(symbol));
}

const std::vector<FixtureFile> kTwoFiles = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { b } from \"./b\";\nexport function a() { return b(); }\nexport const unusedA = 1;\n"},
    {"src/b.ts", "import { a } from \"./a\";\nexport function b() { return a(); }\nexport function lonely() {}\n"},
};

// src/many.ts exports f0 ... f24, which nothing imports.
std::vector<FixtureFile> many_exports() {
    std::string text;
    for (int i = 0; i < 25; ++i) text += fmt::format("export function f{}() {{}}\n", i);
    return {{"package.json", "{\"name\":\"fixture\"}\n"}, {"src/many.ts", text}};
}

// The header states the full count of 25 however many entries follow. With 20 shown the last line
// reads "... and 5 more", with 3 shown "... and 22 more"; `all_lines` leaves that line out.
// Entries follow the order of the source, so `f2` comes before `f10`, which sorting by name would
// reverse. `shown` must not exceed 25, the number of exports in the fixture.
std::string many_listing(int shown, bool all_lines) {
    std::string text = "Potential Dead Exports (25 found):\n";
    for (int i = 0; i < shown; ++i) {
        text += entry("[!] HIGH", fmt::format("f{}", i), fmt::format("src/many.ts:{}", i + 1));
    }
    if (!all_lines) text += fmt::format("  ... and {} more\n", 25 - shown);
    return text;
}

// Arguments are taken by value and moved on, so a case can pass a shared fixture such as kTwoFiles
// without changing it. The designated initializers have to keep the order in which CliCase
// declares its fields, as C++20 demands.
CliCase dead_case(std::string name, std::vector<std::string> args, std::vector<FixtureFile> files, Expect out,
                  Expect err, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = std::move(err), .expect_status = status, .files = std::move(files)};
}

// A Vue component imported by default by another one: it is used.
const std::vector<FixtureFile> kVueComponents = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/main.ts", "import App from './App.vue';\nconsole.log(App);\n"},
    {"src/App.vue",
     "<script setup lang=\"ts\">\nimport Header from './Header.vue'\n</script>\n<template><Header /></template>\n"},
    {"src/Header.vue", "<script setup lang=\"ts\">\nconst title = 'x'\n</script>\n<template>{{ title }}</template>\n"},
    {"src/Lonely.vue", "<script setup lang=\"ts\">\n</script>\n<template>x</template>\n"},
};

// Three cases share this sentence and differ in what precedes it: plain text output says "[ERR]
// Failed to load snapshot: ", while `--quiet` and `--json` give "[corv][error] ". It must be
// defined above kCases, because objects of one source file are initialized in the order of their
// definitions and kCases copies its text.
const std::string kNoSnapshot = "No snapshot found and --no-scan is set. Run 'corv' first to create a snapshot.";

// `pick` is exported by three files and imported from one of them only.
const std::vector<FixtureFile> kShadowed = {
    {"src/main.ts", "import { pick } from './pick/one';\nimport { other2 } from './pick/two';\n"
                    "import { other3 } from './pick/three';\nconsole.log(pick, other2, other3);\n"},
    {"src/pick/one.ts", "export function pick(x: number): number { return x; }\n"},
    {"src/pick/two.ts", "export function pick(x: number): number { return x * 2; }\nexport const other2 = 2;\n"},
    {"src/pick/three.ts", "export function pick(x: number): number { return x * 3; }\nexport const other3 = 3;\n"},
};

// In the shadow cases `pick` is imported from src/pick/one.ts, which leaves 2 of its 3 exports
// dead; with `--json` the same run must print just the plain list, here empty. `--confidence high`
// changes the label to VERY-HIGH and adds a note to the header, whereas `medium` leaves the output
// as it is. The limit cases cover the default of 20, a lower `--top`, and a `--top` of 50 above
// the 25 findings, which must drop the "more" line as `--all` does. A path filter that matches
// nothing is no error: it prints a count of 0 and exits with 0.
const std::vector<CliCase> kCases = {
    {.name = "with_shadows_adds_the_shadow_exports",
     .args = {"dead", "--with-shadows"},
     .expect_stdout = Matches("(?s)^Potential Dead Exports.*\n\nShadow Exports \\(1\\):\n"
                              "  pick exported by 3 files, 2 dead\n$"),
     .files = kShadowed},
    {.name = "with_shadows_keeps_the_json_list",
     .args = {"--json", "dead", "--with-shadows"},
     .expect_stdout = Exactly("[]\n"),
     .files = kShadowed},
    dead_case("text", {"dead"}, kTwoFiles,
              Exactly("Potential Dead Exports (2 found):\n" + entry("[!] HIGH", "unusedA", "src/a.ts:3") +
                      entry("[!] HIGH", "lonely", "src/b.ts:3")),
              Matches("\\[OK\\] Found 2 dead export\\(s\\)\n$")),
    dead_case("json", {"--json", "dead"}, kTwoFiles,
              Exactly("[\n  {\n    \"confidence\": \"high\",\n    \"file\": \"src/a.ts\",\n    \"line\": 3,\n"
                      "    \"reason\": \"" + reason("unusedA") + "\",\n    \"symbol\": \"unusedA\"\n  },\n"
                      "  {\n    \"confidence\": \"high\",\n    \"file\": \"src/b.ts\",\n    \"line\": 3,\n"
                      "    \"reason\": \"" + reason("lonely") + "\",\n    \"symbol\": \"lonely\"\n  }\n]\n"),
              Expect{}),
    dead_case("json_nothing_dead", {"--json", "dead"},
              {{"package.json", "{}\n"}, {"src/only.ts", "const x = 1;\nconsole.log(x);\n"}}, Exactly("[]\n"),
              Expect{}),
    dead_case("confidence_high", {"dead", "--confidence", "high"}, kTwoFiles,
              Exactly("Potential Dead Exports (2 found) (high confidence):\n" +
                      entry("[!] VERY-HIGH", "unusedA", "src/a.ts:3") + entry("[!] VERY-HIGH", "lonely", "src/b.ts:3")),
              Matches("\\[OK\\] Found 2 dead export\\(s\\)\n$")),
    dead_case("confidence_medium_is_plain", {"dead", "--confidence", "medium"}, kTwoFiles,
              Exactly("Potential Dead Exports (2 found):\n" + entry("[!] HIGH", "unusedA", "src/a.ts:3") +
                      entry("[!] HIGH", "lonely", "src/b.ts:3")),
              Expect{}),
    dead_case("default_limit", {"dead"}, many_exports(), Exactly(many_listing(20, false)),
              Matches("\\[OK\\] Found 25 dead export\\(s\\)\n$")),
    dead_case("top", {"dead", "--top", "3"}, many_exports(), Exactly(many_listing(3, false)),
              Matches("\\[OK\\] Found 25 dead export\\(s\\)\n$")),
    dead_case("top_above_count", {"dead", "--top", "50"}, many_exports(), Exactly(many_listing(25, true)), Expect{}),
    dead_case("all", {"dead", "--all"}, many_exports(), Exactly(many_listing(25, true)), Expect{}),
    dead_case("dead_ok_directive", {"dead"},
              {kTwoFiles[0], kTwoFiles[1], kTwoFiles[2], {".corvignore", "@corvignore: dead-ok src/b.ts\n"}},
              Exactly("Potential Dead Exports (1 found):\n" + entry("[!] HIGH", "unusedA", "src/a.ts:3")), Expect{}),
    dead_case("vue_default_import_uses_component", {"dead"}, kVueComponents,
              Exactly("Potential Dead Exports (1 found):\n" + entry("[!] HIGH", "Lonely", "src/Lonely.vue:1")),
              Expect{}),
    dead_case("path_filter_keeps_matching_files", {"dead", "--path", "src/b"}, kTwoFiles,
              Exactly("Potential Dead Exports (1 found):\n" + entry("[!] HIGH", "lonely", "src/b.ts:3")),
              Matches("\\[OK\\] Found 1 dead export\\(s\\)\n$")),
    dead_case("path_filter_matching_nothing", {"dead", "--path", "runtime-core"}, kTwoFiles,
              Exactly("Potential Dead Exports (0 found):\n"), Expect{}),
    dead_case("no_scan_without_snapshot", {"--no-scan", "dead"}, kTwoFiles, Exactly(""),
              Exactly("[ERR] Failed to load snapshot: " + kNoSnapshot + "\n"), 1),
    dead_case("no_scan_quiet", {"--no-scan", "--quiet", "dead"}, kTwoFiles, Exactly(""),
              Exactly("[corv][error] " + kNoSnapshot + "\n"), 1),
    dead_case("no_scan_json", {"--json", "--no-scan", "dead"}, kTwoFiles, Exactly(""),
              Exactly("[corv][error] " + kNoSnapshot + "\n"), 1),
};

CORV_CLI_CASES(CorvDead, kCases);

// The text run on the same fixture ends its error stream with "[OK] Found 2 dead export(s)". With
// `--json` that line must be missing, although the two findings are still there.
TEST(CorvDeadJson, WritesNoStatusLine) {
    FixtureRepo repo(kTwoFiles);
    const CliOutput output = run_cli({.args = {"--json", "dead"}, .cwd = repo.path().string()});
    EXPECT_EQ(output.status, 0);
    // Only the status line is ruled out; other messages on the error stream do not fail the test.
    EXPECT_EQ(output.stderr_text.find("[OK] Found"), std::string::npos) << output.stderr_text;
}

// The command starts in an unrelated empty directory and gets the repository as an argument.
// Finding the 2 dead exports of kTwoFiles therefore shows that the argument, not the working
// directory, decides what is analysed.
TEST(CorvDeadRoots, ReadsTheSnapshotOfTheGivenRoot) {
    FixtureRepo repo(kTwoFiles);
    TempDir elsewhere;
    const CliOutput output = run_cli({.args = {"dead", repo.path().string()}, .cwd = elsewhere.path().string()});
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    // A prefix is enough here, since the case named "text" already compares the full listing.
    EXPECT_TRUE(output.stdout_text.starts_with("Potential Dead Exports (2 found):\n")) << output.stdout_text;
}

}  // namespace
}  // namespace corv::testing
