// `corv zombie` on small fixture repositories: the deprecation line (also
// under --json and --quiet), orphans (entry files and test files aside),
// shadow exports, the text report and its empty form.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"

namespace corv::testing {
namespace {

// Runs `corv zombie` over two fixture repositories and checks its report both as JSON and as text.
// The JSON tests share run_json, which makes the repository, runs the command, checks its status
// and stderr, and returns the parsed report for field checks. The table at the end compares stdout
// and stderr with exact texts or patterns. The expected counts follow from the fixture contents,
// so an edit to kRepo must be carried into both halves.
const std::string kDeprecation = "[DEPRECATED] 'corv zombie' will be removed in a future release. Use: corv twins --dead-only\n";

// src/old.ts and src/tests/helper.ts are imported by nobody; `pick` is
// exported by three files, two of whose `pick` nobody imports.
// No package.json: it too would be a file that nothing imports.
const std::vector<FixtureFile> kRepo = {
    {"src/main.ts", "import { pick } from './pick/one';\nimport { other2 } from './pick/two';\n"
                    "import { other3 } from './pick/three';\nconsole.log(pick, other2, other3);\n"},
    {"src/old.ts", "const a = 1;\nconst b = 2;\nconsole.log(a + b);\n"},
    {"src/pick/one.ts", "export function pick(x: number): number { return x; }\n"},
    {"src/pick/two.ts", "export function pick(x: number): number { return x * 2; }\nexport const other2 = 2;\n"},
    {"src/pick/three.ts", "export function pick(x: number): number { return x * 3; }\nexport const other3 = 3;\n"},
    {"src/tests/helper.ts", "const fixture = 1;\nconsole.log(fixture);\n"},
};

// A lone main.ts that nobody imports, yet the report expected for it is empty: an entry file is no
// orphan.
const std::vector<FixtureFile> kEmpty = {
    {"src/main.ts", "console.log('hello');\n"},
};

// The repository lives only for one call, so tests share no files. A function that returns a value
// cannot use ASSERT, so a failed command still reaches the parse, which throws on output that is
// not JSON and fails the test.
nlohmann::json run_json(const std::vector<std::string>& args) {
    FixtureRepo repo(kRepo);
    const CliOutput output = run_cli({.args = args, .cwd = repo.path().string()});
    EXPECT_EQ(output.status, 0) << output.stderr_text;
    EXPECT_TRUE(output.stderr_text.starts_with(kDeprecation)) << output.stderr_text;
    return nlohmann::json::parse(output.stdout_text);
}

TEST(CorvZombieJson, OrphansShadowsAndSummary) {
    const nlohmann::json report = run_json({"--json", "zombie"});
    std::vector<std::string> keys;
    for (const auto& [key, value] : report.items()) keys.push_back(key);
    // A nlohmann::json object keeps its keys sorted, so this fixes the set of keys, not their
    // order in the printed text.
    EXPECT_EQ(keys, (std::vector<std::string>{"dead_exports", "orphan_files", "shadow_exports", "summary"}));
    EXPECT_EQ(report["orphan_files"], nlohmann::json::parse(R"([{"loc": 3, "path": "src/old.ts"}])"));
    ASSERT_EQ(report["shadow_exports"].size(), 1u) << report.dump(2);
    // main.ts takes `pick` from pick/one alone and only other2 and other3 from the other two
    // files: 3 exports, 2 of them dead.
    EXPECT_EQ(report["shadow_exports"][0],
              nlohmann::json::parse(R"({"dead_locations": 2, "symbol": "pick", "total_locations": 3})"))
        << report.dump(2);
    EXPECT_EQ(report["summary"]["orphan_files_count"], 1);
    EXPECT_EQ(report["summary"]["orphan_files_loc"], 3);
    // The number of dead exports is not pinned, so the total is checked as a sum.
    EXPECT_EQ(report["summary"]["total_zombie_items"],
              report["dead_exports"].size() + report["orphan_files"].size() + report["shadow_exports"].size());
}

TEST(CorvZombieJson, TestFilesAreOrphansOnlyWithIncludeTests) {
    const nlohmann::json report = run_json({"--json", "--quiet", "zombie", "--include-tests"});
    std::vector<std::string> paths;
    for (const nlohmann::json& orphan : report["orphan_files"]) paths.push_back(orphan["path"]);
    EXPECT_EQ(paths, (std::vector<std::string>{"src/old.ts", "src/tests/helper.ts"}));
}

// In the patterns `.` stops at a line break until `(?s)` lets it cross them, so the deprecation
// must fill the first line while progress output may follow it.
const std::vector<CliCase> kCases = {
    {.name = "empty_text",
     .args = {"--quiet", "zombie"},
     .expect_stdout = Exactly("\n=== Zombie Code Report ===\n\nDead Exports (0):\n  (none)\n\n"
                              "Orphan Files (0 importers, 0 files, 0 LOC):\n  (none)\n\nShadow Exports (0):\n  (none)\n\n"
                              "Total: 0 zombie items, ~0 LOC to review\n\n"),
     .expect_stderr = Exactly(kDeprecation),
     .files = kEmpty},
    {.name = "status_line",
     .args = {"zombie"},
     .expect_stdout = Contains("Orphan Files (0 importers, 1 files, 3 LOC):\n  src/old.ts (3 LOC)\n"),
     .expect_stderr = Matches("^\\[DEPRECATED\\] .*\n(?s).*\\[OK\\] Found \\d+ dead exports, 1 orphan files, 1 shadow exports\n"),
     .files = kRepo},
    {.name = "no_snapshot",
     .args = {"--no-scan", "zombie"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[DEPRECATED\\] .*\n(?s).*Failed to load snapshot"),
     .expect_status = 1,
     .files = kEmpty},
};

CORV_CLI_CASES(CorvZombie, kCases);

}  // namespace
}  // namespace corv::testing
