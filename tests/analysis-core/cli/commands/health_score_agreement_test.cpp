// One snapshot has one health score: findings.json, `findings --summary`,
// agent.json and the report's health gauge compute it with the same
// function from the same finders.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A breaking cycle, a structural (three-file) cycle, dead exports, a twin
// group, a re-export cascade and a duplicate export: every count the score weighs.
const std::vector<FixtureFile> kFixture = {
    {"package.json", "{\"name\":\"score\"}\n"},
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\nexport const dup = 1;\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\nexport const dup = 2;\n"},
    {"src/ring/x.ts", "import { y } from './y';\nexport const x = () => y();\n"},
    {"src/ring/y.ts", "import { z } from './z';\nexport const y = () => z();\n"},
    {"src/ring/z.ts", "import { x } from './x';\nexport const z = () => x();\nexport const lonely = 3;\n"},
    {"src/lib/inner.ts", "export const inner = 1;\n"},
    {"src/lib/index.ts", "export { inner } from './inner';\n"},
    {"src/api.ts", "export * from './lib/index';\n"},
    {"src/main.ts", "import { inner } from './api';\nconsole.log(inner);\n"},
};

// The number the report's health gauge shows (the gauge's one large text).
std::optional<int> report_gauge_score(const std::string& html) {
    const std::size_t gauge = html.find("class=\"health-gauge\"");
    if (gauge == std::string::npos) return std::nullopt;
    const std::size_t text = html.find("font-size=\"32\"", gauge);
    const std::size_t open = html.find('>', text);
    const std::size_t close = html.find('<', open);
    if (text == std::string::npos || open == std::string::npos || close == std::string::npos) return std::nullopt;
    return std::stoi(html.substr(open + 1, close - open - 1));
}

TEST(HealthScore, IsOneNumberInEveryOutputOfOneSnapshot) {
    TempDir cache;
    FixtureRepo repo(kFixture);
    const auto run = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    const CliOutput automatic = run({"auto"});
    ASSERT_EQ(automatic.status, 0) << automatic.stderr_text;
    const std::string marker = "Artifacts saved under ";
    const std::size_t at = automatic.stderr_text.find(marker);
    ASSERT_NE(at, std::string::npos) << automatic.stderr_text;
    const std::size_t start = at + marker.size();
    const fs::path dir = automatic.stderr_text.substr(start, automatic.stderr_text.find(":\n", start) - start);

    const json findings = json::parse(read_text(dir / "findings.json"));
    const json agent = json::parse(read_text(dir / "agent.json"));
    const CliOutput summary = run({"findings", "--summary"});
    ASSERT_EQ(summary.status, 0) << summary.stderr_text;

    const int score = findings.at("summary").at("health_score").get<int>();
    EXPECT_LT(score, 100);
    EXPECT_EQ(json::parse(summary.stdout_text).at("health_score").get<int>(), score) << summary.stdout_text;
    EXPECT_EQ(agent.at("summary").at("health_score").get<int>(), score);
    EXPECT_EQ(report_gauge_score(read_text(dir / "report.html")), score);
}

}  // namespace
}  // namespace corv::testing
