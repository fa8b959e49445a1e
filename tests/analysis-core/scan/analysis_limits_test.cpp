// Files that would make one scan cost without bound: each is recorded, with
// one warning naming it, and the scan goes on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

std::string numbered(const std::string& line_start, const std::string& line_end, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += line_start + std::to_string(i) + line_end;
    return text;
}

TEST(AnalysisLimits, OversizedAndNulFilesAreRecordedUnanalysedAndLongListsAreCut) {
    std::string large = numbered("export const big", " = 1;\n", 800'000);  // over 16 MiB
    ASSERT_GT(large.size(), 16u << 20);
    std::string nul_late(9000, 'x');
    nul_late += '\0';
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
    EXPECT_EQ(scan.stderr_text.find("late_nul.ts"), std::string::npos) << scan.stderr_text;

    CliOutput files = run_cli({.args = {"[.files[] | select(.path | startswith(\"src/\")) | [.path, .loc, "
                                        ".language, .size, (.imports | length), (.exports | length)]]"},
                               .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                               .cwd = root});
    ASSERT_EQ(files.status, 0) << files.stderr_text;
    const nlohmann::json expected = nlohmann::json::parse(R"([
        ["src/large.ts", 800000, "ts", )" + std::to_string(large.size()) + R"(, 0, 0],
        ["src/late_nul.ts", 2, "ts", 9028, 0, 1],
        ["src/many.ts", 40004, "ts", )" + std::to_string(std::filesystem::file_size(repo.path() / "src/many.ts")) + R"(, 20000, 20000],
        ["src/nul.ts", 2, "ts", 22, 0, 0],
        ["src/ok.ts", 1, "ts", 21, 0, 1]])");
    EXPECT_EQ(nlohmann::json::parse(files.stdout_text), expected) << files.stdout_text;
}

}  // namespace
}  // namespace corv::testing
