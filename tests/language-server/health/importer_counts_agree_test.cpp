// `corv hotspots --json`, the language server's hotspots (health and follow)
// and the MCP repo-view's top hubs count a file's importers alike: distinct
// files whose imports or re-exports resolve to it. On the fixture src/hub.ts
// has ten direct importers (one imports it twice, one is a barrel whose own
// importers do not count) and src/warm.ts nine (one imports it twice: ten
// edges, yet no hotspot).
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "language-server/src/follow/follow_views.h"
#include "language-server/src/health/health_request.h"
#include "tests/language-server/snapshot/scanned_fixture.h"
#include "tests/mcp-server/mcp_lines.h"
#include "tests/support/cli_runner.h"

namespace corv::lsp {
namespace {

using nlohmann::json;
using Counts = std::vector<std::pair<std::string, std::uint64_t>>;  // most first, as each front end lists them

std::map<std::string, std::string> fixture_files() {
    std::map<std::string, std::string> files = {
        {"src/hub.ts", "export const a = 1;\nexport const b = 2;\n"},
        {"src/warm.ts", "export const w = 1;\n"},
        {"src/barrel.ts", "export { a } from './hub';\n"},
        {"src/twice.ts",
         "import { a } from './hub';\nimport { b } from './hub';\nimport { w } from './warm';\n"
         "export { w as again } from './warm';\nexport const t = a + b + w;\n"},
    };
    for (int at = 1; at <= 8; ++at) {
        const std::string n = std::to_string(at);
        files["src/u" + n + ".ts"] =
            "import { b } from './hub';\nimport { w } from './warm';\nexport const u" + n + " = b + w;\n";
    }
    for (int at = 1; at <= 3; ++at) {
        files["src/via" + std::to_string(at) + ".ts"] = "import { a } from './barrel';\nexport const v = a;\n";
    }
    return files;
}

Counts cli_hotspots(const testing::ScannedFixture& fixture) {
    const testing::CliOutput printed =
        testing::run_cli({.args = {"hotspots", "--json", "--root", fixture.root().string()}, .env = fixture.env()});
    EXPECT_EQ(printed.status, 0) << printed.stderr_text;
    Counts counts;
    for (const json& entry : json::parse(printed.stdout_text)) {
        if (entry["in_degree"] != 0) counts.emplace_back(entry["path"], entry["in_degree"]);
    }
    return counts;
}

Counts mcp_top_hubs(const testing::ScannedFixture& fixture) {
    using namespace mcp::testing;
    const json arguments = {{"project", fixture.root().string()}, {"force_no_git", true}};
    const testing::CliOutput answered = testing::run_cli(
        {.program = "corvane-mcp",
         .env = fixture.env(),
         .stdin_text = initialize_line(0) + tool_call_line(1, "repo-view", arguments.dump())});
    Counts counts;
    const json view = json::parse(tool_text(answer_with_id(answers_of(answered.stdout_text), 1)));
    for (const json& hub : view["top_hubs"]) counts.emplace_back(hub["file"], hub["importers"]);
    return counts;
}

TEST(ImporterCounts, EveryFrontEndCountsDistinctDirectImporters) {
    const testing::ScannedFixture fixture(fixture_files());
    ASSERT_TRUE(fixture.snapshot());
    const Counts cli = cli_hotspots(fixture);
    ASSERT_EQ(cli, (Counts{{"src/hub.ts", 10}, {"src/warm.ts", 9}, {"src/barrel.ts", 3}}));

    Counts health;
    for (const auto& hotspot :
         health::gather_health_facts(*fixture.snapshot(), fixture.root(), std::chrono::system_clock::now()).hotspots) {
        health.emplace_back(hotspot.name, hotspot.count);
    }
    Counts follow;
    for (const json& item : follow::collect_hotspots(fixture.snapshot()->edges)) {
        follow.emplace_back(item["file"], item["importers"]);
    }
    struct FrontEnd {
        std::string name;
        Counts counts;
        std::uint64_t min_importers;
        std::size_t limit;
    };
    const std::vector<FrontEnd> front_ends = {
        {"language server health hotspots", health, 10, cli.size()},
        {"language server follow hotspots", follow, 10, cli.size()},
        {"MCP repo-view top_hubs", mcp_top_hubs(fixture), 1, 5},
    };
    for (const FrontEnd& front_end : front_ends) {
        Counts expected;
        for (const auto& entry : cli) {
            if (entry.second >= front_end.min_importers && expected.size() < front_end.limit) expected.push_back(entry);
        }
        EXPECT_EQ(front_end.counts, expected) << front_end.name;
    }
}

}  // namespace
}  // namespace corv::lsp
