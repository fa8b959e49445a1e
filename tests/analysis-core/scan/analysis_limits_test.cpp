// Files that would make one scan cost without bound: each is recorded, with
// one warning naming it, and the scan goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "scan/analysis_limits.h"
#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

// Drives the limits on a single file through the command line and through direct calls to the
// minified-text check. The end-to-end tests build a repository of generated sources, scan it into
// a private cache, then run a jq query against that same cache to compare the recorded files with
// the warnings on stderr. The scan has to come first, because the query reads what it left in the
// cache directory. The last test repeats this in a child process whose address space is capped,
// and reports back through exit codes.
std::string numbered(const std::string& line_start, const std::string& line_end, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line_start + std::to_string(i) + line_end;
    return text;
}

TEST(AnalysisLimits, OversizedAndNulFilesAreRecordedUnanalysedAndLongListsAreCut) {
    // Each line is 22 characters plus the digits of its number, so 800,000 lines come to about
    // 22.3 million bytes, well past 16 MiB (16,777,216).
    std::string large = numbered("export const big", " = 1;\n", 800'000);  // over 16 MiB
    ASSERT_GT(large.size(), 16u << 20);
    // The NUL follows 9,000 filler bytes and the 26 bytes before them in late_nul.ts, so it sits
    // at offset 9026, beyond the first 8 KiB (8,192 bytes), and the file is analysed as usual.
    std::string nul_late(9000, 'x');
    nul_late += '\0';
    // The length 22 is given for nul.ts because a string built from the bare literal would end at
    // the embedded NUL. In many.ts, 20,003 imports and 20,001 exports each pass the cap of 20,000
    // by a little, so both lists are cut and each gives its own warning.
    FixtureRepo repo({{"package.json", "{}\n"},
                      {"src/large.ts", large},
                      {"src/nul.ts", std::string("export const a = 1;\n\0\n", 22)},
                      {"src/late_nul.ts", "export const late = 1;\n// " + nul_late + "\n"},
                      {"src/many.ts", numbered("import { n", " } from './ok';\n", 20'003) +
                                          numbered("export const e", " = 1;\n", 20'001)},
                      {"src/ok.ts", "export const n0 = 1;\n"}});
    TempDir cache;
    const std::string root = repo.path().string();
    CliOutput scan = run_cli({.args = {"scan", root}, .env = {{"CORV_CACHE_DIR", cache.path().string()}}});
    ASSERT_EQ(scan.status, 0) << scan.stderr_text;
    for (const std::string& warning :
         {"[corvane][warn] " + root + "/src/large.ts: not analysed: larger than 16 MiB\n",
          "[corvane][warn] " + root + "/src/nul.ts: not analysed: NUL byte in its first 8 KiB\n",
          "[corvane][warn] " + root + "/src/many.ts: 20000 imports kept of 20003\n",
          "[corvane][warn] " + root + "/src/many.ts: 20000 exports kept of 20001\n"}) {
        EXPECT_NE(scan.stderr_text.find(warning), std::string::npos) << warning << "in\n" << scan.stderr_text;
    }
    // A NUL beyond the inspected prefix must not be mentioned at all, not even in a warning.
    EXPECT_EQ(scan.stderr_text.find("late_nul.ts"), std::string::npos) << scan.stderr_text;

    // The working directory and the cache must match those of the scan for the query to find its
    // records. The filter on src/ leaves package.json out of the comparison.
    CliOutput files = run_cli({.args = {"[.files[] | select(.path | startswith(\"src/\")) | [.path, .loc, "
                                        ".language, .size, (.imports | length), (.exports | length)]]"},
                               .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                               .cwd = root});
    ASSERT_EQ(files.status, 0) << files.stderr_text;
    // Files that are not analysed keep their line count, language and size, and only their import
    // and export lists are empty. The 40,004 lines of many.ts are 20,003 plus 20,001, which shows
    // that the caps shorten the lists and not the line count.
    const nlohmann::json expected = nlohmann::json::parse(R"([
        ["src/large.ts", 800000, "ts", )" + std::to_string(large.size()) + R"(, 0, 0],
        ["src/late_nul.ts", 2, "ts", 9028, 0, 1],
        ["src/many.ts", 40004, "ts", )" + std::to_string(std::filesystem::file_size(repo.path() / "src/many.ts")) + R"(, 20000, 20000],
        ["src/nul.ts", 2, "ts", 22, 0, 0],
        ["src/ok.ts", 1, "ts", 21, 0, 1]])");
    EXPECT_EQ(nlohmann::json::parse(files.stdout_text), expected) << files.stdout_text;
}

// Pins both thresholds from either side. 60,000 characters on one line pass although their mean is
// far over 1,000, while 70 lines of about 1,100 characters (some 77,000 bytes) are refused for
// their mean alone. The ordinary code added to the 64 KiB cases keeps their mean near 30, so only
// the longest line can decide them. A trailing source map passes even with a line of over 100,000
// characters.
TEST(AnalysisLimits, MinifiedTextIsToldByItsLongestOrMeanLine) {
    const std::string ordinary = numbered("export const n", " = 1;\n", 10'000);
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string_view> reason;
    } cases[] = {
        {"ordinary code", ordinary, std::nullopt},
        {"one long line, small file", std::string(60'000, 'x'), std::nullopt},
        {"a line of exactly 64 KiB", ordinary + std::string(64 * 1024, 'x') + "\n", std::nullopt},
        {"one line over 64 KiB", ordinary + std::string(64 * 1024 + 1, 'x'), "minified (a line over 64 KiB)"},
        {"long lines on average", numbered(std::string(1'100, 'x'), "\n", 70), "minified (mean line length over 1,000)"},
        {"an inline source map after code", "let a = 1;\n//# sourceMappingURL=data:," + std::string(100'000, 'A'),
         std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(analyzer::minified_reason(c.text), c.reason) << c.name;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A constant rather than a conditional test body, so that the skipped test is still compiled in
// every build.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Files large enough that three analysed side by side outgrow a 2 GiB
// address space, and minified code beside them.
FixtureRepo large_files_repo() {
    // A line is about 100 bytes, so reaching 4.5 million bytes takes more than 40,000 exported
    // functions, over twice the export cap.
    std::string large;
    for (int i = 0; large.size() < 4'500'000; ++i) {
        const std::string n = std::to_string(i);
        large += "export function f" + n + "(a, b) { const x = a.k" + std::to_string(i % 97) + " + b[" +
                 std::to_string(i % 13) + "]; return call(x, \"s" + n + "\", [a, b], { v: x }); }\n";
    }
    // The bundle has 20,000 functions and a line break only at its end, which makes one line of
    // about 600,000 bytes.
    return FixtureRepo({{"package.json", "{}\n"},
                        {"src/a.js", large},
                        {"src/b.js", large},
                        {"src/c.js", large},
                        {"vendor/bundle.min.js", numbered("function g", "(a){return a+1};", 20'000) + "\n"}});
}

// Runs in a child: the scan ends 0 in a 2 GiB address space, analyses every
// large file and records the minified one without analysis.
[[noreturn]] void scan_in_a_small_address_space(const FixtureRepo& repo, const std::string& cache) {
    // Soft and hard limits are lowered together, so an unprivileged process cannot raise them
    // again; this is why it happens in a child. Processes started from here inherit the limit.
    const rlimit limit{2ULL << 30, 2ULL << 30};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    const std::string root = repo.path().string();
    const CliOutput scan = run_cli({.args = {"scan", root}, .env = {{"CORV_CACHE_DIR", cache}}});
    if (scan.status != 0) {
        std::cerr << "scan ended " << scan.status << ":\n" << scan.stderr_text;
        // Each failing step has its own exit code, 2 to 5, so a failed run tells which check
        // stopped it.
        std::_Exit(3);
    }
    const std::string warning = "[corvane][warn] " + root + "/vendor/bundle.min.js: not analysed: minified (a line over 64 KiB)\n";
    if (scan.stderr_text.find(warning) == std::string::npos) {
        std::cerr << "no minified warning in:\n" << scan.stderr_text;
        std::_Exit(4);
    }
    const CliOutput files = run_cli({.args = {"[.files[] | [.path, (.exports | length)]]"},
                                     .env = {{"CORV_CACHE_DIR", cache}},
                                     .cwd = root});
    // The 20,000 exports per large file are the cap, not the number of functions in the file.
    // Reaching it shows that the file was analysed, while the bundle's 0 shows that it was not.
    const nlohmann::json expected = nlohmann::json::parse(
        R"([["package.json",0],["src/a.js",20000],["src/b.js",20000],["src/c.js",20000],["vendor/bundle.min.js",0]])");
    if (files.status != 0 || nlohmann::json::parse(files.stdout_text, nullptr, false) != expected) {
        std::cerr << "records: " << files.stdout_text << files.stderr_text;
        std::_Exit(5);
    }
    std::_Exit(0);
}

TEST(AnalysisLimits, LargeFilesScanWithinAnAddressSpaceLimit) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer runtime's shadow memory needs more address space than the limit";
    const FixtureRepo repo = large_files_repo();
    TempDir cache;
    // In this style the child starts the test binary afresh and runs this test again up to the
    // death statement, instead of going on from a fork of a process that may have threads. The
    // repository is therefore built again in the child.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(scan_in_a_small_address_space(repo, cache.path().string()), ::testing::ExitedWithCode(0), ::testing::_);
}

}  // namespace
}  // namespace corv::testing
