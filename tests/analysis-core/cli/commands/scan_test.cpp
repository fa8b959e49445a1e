// The scan end to end through the `corv` program: `corv scan`, `corv auto`
// and the default command on small fixtures, the run summary, the snapshot
// in the cache, the incremental second run, and the errors of the focus
// globs and of a failing second root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;

// Runs whole scans on small TypeScript projects and checks the summary, the errors and the reuse
// of a saved snapshot. The case table compares stderr with patterns, in which fixture_summary
// joins fixed text from a golden file with loose parts for time and path. The last test runs the
// program three times over one repository and one cache, so each run sees what the earlier ones
// saved. The fixture exports dup from two files and reaches c through a directory index, and the
// golden summary depends on these contents.
const std::vector<FixtureFile> kFixture = {
    {"src/a.ts",
     "import { b } from './b';\nimport { c } from './ui';\nexport function a(x: number, y: string) { return b() + c(); "
     "}\n"},
    {"src/b.ts", "export function b() { return 1; }\nexport const dup = 1;\n"},
    {"src/ui/index.ts", "export * from './c';\n"},
    {"src/ui/c.ts", "export function c() { return 2; }\nexport const dup = 2;\n"},
};

// `text` as a pattern that matches it literally.
std::string literal(const std::string& text) {
    // Puts a backslash before each character that has a meaning in a pattern, so "(4)" becomes
    // "\(4\)"; other characters, line breaks included, pass unchanged.
    std::string pattern;
    for (char c : text) {
        if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// The summary of a scan of kFixture, whatever the timing and cache path;
// `auto` goes on with its artifacts.
Expect fixture_summary(bool with_artifacts = false) {
    // The (?s) lets .* run across line breaks up to the artifact list. Without artifacts the
    // pattern ends right after the golden text, so a plain scan that went on to list artifacts
    // would fail.
    return Matches("(?s)^\\[OK\\] Scanned 4 files in [0-9]+\\.[0-9]{2}s\n\\[i\\] Saved to [^\n]+/snapshot\\.json\n" +
                   literal(read_golden("scan_summary.txt")) +
                   (with_artifacts ? ".*\nArtifacts saved under [^\n]+:\n(  - [^\n]+\n)+$" : "$"));
}

// In the overlap case all seven files match both globs, but the message stops at f5.ts. In the
// two-root case the exclusion hits just two/x.ts, so the error must name the second root; that
// pattern has no ^ because output about the first root may come before it.
const std::vector<CliCase> kCases = {
    {.name = "scan_prints_summary", .args = {"scan", "."}, .expect_stderr = fixture_summary(), .files = kFixture},
    {.name = "auto_prints_summary", .args = {"auto"}, .expect_stderr = fixture_summary(true), .files = kFixture},
    {.name = "no_word_prints_summary", .args = {}, .expect_stderr = fixture_summary(true), .files = kFixture},
    {.name = "one_file_is_singular",
     .args = {"scan", "."},
     .expect_stderr = Matches("^\\[OK\\] Scanned 1 file in "),
     .files = {{"only.ts", "export const x = 1;\n"}}},
    {.name = "overlap_lists_five_paths",
     .args = {"--focus", "**/*.ts", "--exclude-report", "**/f*.ts", "init", "."},
     .expect_stderr =
         Matches("^\\[corv\\]\\[error\\] --focus and --exclude-report overlap on: "
                 "[^,]+/f1\\.ts, [^,]+/f2\\.ts, [^,]+/f3\\.ts, [^,]+/f4\\.ts, [^,]+/f5\\.ts\n$"),
     .expect_status = 1,
     .files = {{"f1.ts", "export const a = 1;\n"},
               {"f2.ts", "export const a = 1;\n"},
               {"f3.ts", "export const a = 1;\n"},
               {"f4.ts", "export const a = 1;\n"},
               {"f5.ts", "export const a = 1;\n"},
               {"f6.ts", "export const a = 1;\n"},
               {"f7.ts", "export const a = 1;\n"}}},
    {.name = "failing_second_root_is_named",
     .args = {"--focus", "**/*.ts", "--exclude-report", "**/two/*.ts", "init", "one", "two"},
     .expect_stderr = Matches("\\[corv\\]\\[error\\] Error scanning [^\n]*/two: --focus and "
                              "--exclude-report overlap on: [^\n]*/two/x\\.ts\n$"),
     .expect_status = 1,
     .files = {{"one/a.ts", "export const a = 1;\n"}, {"two/x.ts", "export const x = 1;\n"}}},
};

CORV_CLI_CASES(ScanCli, kCases);

TEST(ScanCliRuns, SecondVerboseRunIsIncrementalAndSavesToCache) {
    TempDir cache;
    FixtureRepo repo(kFixture);
    // The later runs change nothing but args, so they keep this cache and working directory and
    // can find the first run's snapshot.
    CliRun run{.args = {"scan", "."}, .env = {{"CORV_CACHE_DIR", cache.path().string()}}, .cwd = repo.path().string()};
    CliOutput first = run_cli(run);
    ASSERT_EQ(first.status, 0) << first.stderr_text;

    std::vector<fs::path> snapshots;
    // The directory between the cache root and the snapshot is not assumed here, so the whole tree
    // is searched. Exactly one hit is required before front() is used.
    for (const auto& entry : fs::recursive_directory_iterator(cache.path())) {
        if (entry.path().filename() == "snapshot.json") snapshots.push_back(entry.path());
    }
    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_NE(first.stderr_text.find("Saved to " + snapshots.front().string()), std::string::npos) << first.stderr_text;

    run.args = {"scan", ".", "--verbose"};
    CliOutput second = run_cli(run);
    ASSERT_EQ(second.status, 0) << second.stderr_text;
    // No file was touched since the first run, so all 4 come from the snapshot and 0 are analysed
    // afresh.
    EXPECT_TRUE(
        meets(Contains("[corvane][incremental] Loaded existing snapshot (4 files cached)\n"), second.stderr_text));
    EXPECT_TRUE(meets(Contains("[corvane][incremental] 4 cached, 0 fresh (4 total files)\n"), second.stderr_text));

    // The snapshot is still in the cache, and --verbose stays on so that the missing incremental
    // lines are due to --full-scan and not to a quieter run.
    run.args = {"scan", ".", "--verbose", "--full-scan"};
    CliOutput full = run_cli(run);
    ASSERT_EQ(full.status, 0) << full.stderr_text;
    EXPECT_FALSE(meets(Contains("[corvane][incremental]"), full.stderr_text));
}

}  // namespace
}  // namespace corv::testing
