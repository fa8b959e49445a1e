// One snapshot has one health score: findings.json, `findings --summary`,
// agent.json, the report's health gauge and the language server's
// `corvane/health` compute it with the same function from the same finders.
// (No MCP tool carries a score: repo-view shows counts only.)
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "language-server/src/backend/gateway.h"
#include "language-server/src/health/health_request.h"
#include "tests/language-server/snapshot/scanned_fixture.h"
#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"

namespace corv::lsp {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A breaking cycle, a structural (three-file) cycle, dead exports, a twin
// group, a re-export cascade (api.ts re-exports lib/index.ts, which
// re-exports), a duplicate export, a barrel problem (src/util has three
// outside imports and no index file) and dead exports that the semantic
// facts explain (Python entry-point idioms, which leave the count): every
// count the score weighs.
const std::map<std::string, std::string> kFixture = {
    {"src/a.ts", "import { b } from './b';\nexport function a() { return b(); }\nexport const dup = 1;\n"},
    {"src/b.ts", "import { a } from './a';\nexport function b() { return a(); }\nexport const dup = 2;\n"},
    {"src/ring/x.ts", "import { y } from './y';\nexport const x = () => y();\n"},
    {"src/ring/y.ts", "import { z } from './z';\nexport const y = () => z();\n"},
    {"src/ring/z.ts", "import { x } from './x';\nexport const z = () => x();\nexport const lonely = 3;\n"},
    {"src/lib/inner.ts", "export const inner = 1;\n"},
    {"src/lib/index.ts", "export { inner } from './inner';\n"},
    {"src/api.ts", "export * from './lib/index';\n"},
    {"src/util/f.ts", "export const f = 1;\n"},
    {"src/util/g.ts", "export const g = 2;\n"},
    {"src/main.ts",
     "import { inner } from './api';\nimport { f } from './util/f';\nimport { g } from './util/g';\n"
     "console.log(inner, f, g);\n"},
    {"src/other.ts", "import { inner } from './lib/inner';\nimport { f } from './util/f';\nexport const other = inner + f;\n"},
    {"pkg/cli.py", "def main():\n    return 1\n\ndef app():\n    return 2\n\ndef plain():\n    return 3\n"},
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

const protocol::CustomMethod& health_method() {
    for (const protocol::CustomMethod& method : protocol::custom_methods()) {
        if (method.name == "corvane/health") return method;
    }
    throw std::logic_error("no corvane/health method");
}

// The answer of the server's own handler over the loaded snapshot.
json server_health(const std::shared_ptr<const snapshot::Snapshot>& snapshot, const fs::path& root) {
    backend::Backend server{std::nullopt};
    backend::Gateway gateway{server};
    health::plug_health(gateway);
    **server.snapshot->content.write() = backend::LoadedSnapshot{snapshot, root};
    concurrency::CancelFlag cancel;
    const auto answer = gateway.handle(
        health_method(),
        {jsonrpc::Id{jsonrpc::IdKind::number, "1", ""}, "corvane/health", jsonrpc::Params{false, false, "{}"}}, cancel);
    if (!answer) {
        ADD_FAILURE() << answer.error().message;
        return json::object();
    }
    return json::parse(*answer);
}

TEST(HealthScore, IsOneNumberInEveryOutputOfOneSnapshot) {
    const testing::ScannedFixture fixture(kFixture);
    ASSERT_TRUE(fixture.snapshot());
    const auto run = [&](std::vector<std::string> args) {
        return testing::run_cli({.args = std::move(args), .env = fixture.env(), .cwd = fixture.root().string()});
    };
    const testing::CliOutput automatic = run({"auto"});
    ASSERT_EQ(automatic.status, 0) << automatic.stderr_text;
    const std::string marker = "Artifacts saved under ";
    const std::size_t at = automatic.stderr_text.find(marker);
    ASSERT_NE(at, std::string::npos) << automatic.stderr_text;
    const std::size_t start = at + marker.size();
    const fs::path dir = automatic.stderr_text.substr(start, automatic.stderr_text.find(":\n", start) - start);

    const json findings = json::parse(testing::read_text(dir / "findings.json"));
    const json agent = json::parse(testing::read_text(dir / "agent.json"));
    const testing::CliOutput summary = run({"findings", "--summary"});
    ASSERT_EQ(summary.status, 0) << summary.stderr_text;

    const json& counts = findings.at("summary");
    ASSERT_EQ(counts.at("barrel_chaos"), 1) << counts;
    ASSERT_EQ(counts.at("duplicate_groups"), 1) << counts;
    ASSERT_EQ(agent.at("summary").at("cascade_imports"), 1) << agent.at("summary");
    ASSERT_EQ(findings.at("idiom_suppressed"), 2) << findings.at("idiom_suppressed");
    EXPECT_EQ(agent.at("summary").at("dead_exports"), counts.at("dead_parrots"));
    const int score = counts.at("health_score").get<int>();
    EXPECT_LT(score, 100);
    EXPECT_EQ(json::parse(summary.stdout_text).at("health_score").get<int>(), score) << summary.stdout_text;
    EXPECT_EQ(agent.at("summary").at("health_score").get<int>(), score);
    EXPECT_EQ(report_gauge_score(testing::read_text(dir / "report.html")), score);
    EXPECT_EQ(server_health(fixture.snapshot(), fixture.root()).at("health_score").get<int>(), score);
}

}  // namespace
}  // namespace corv::lsp
