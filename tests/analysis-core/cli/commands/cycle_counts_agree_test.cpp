// One snapshot, every output that counts import cycles by class: `cycles`
// JSON, findings.json's summary, the SARIF log, the report's Cycles tab and
// `health` give the same numbers.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A two-file mutual import, a three-file ring, a diamond that is no cycle
// and a file importing itself.
const std::vector<FixtureFile> kCycles = {
    {"package.json", "{\"name\":\"fixture\"}\n"},
    {"src/a.ts", "import { b } from './b';\nexport const a = () => b;\n"},
    {"src/b.ts", "import { a } from './a';\nexport const b = () => a;\n"},
    {"src/c.ts", "import { d } from './d';\nexport const c = () => d;\n"},
    {"src/d.ts", "import { e } from './e';\nexport const d = () => e;\n"},
    {"src/e.ts", "import { c } from './c';\nexport const e = () => c;\n"},
    {"src/top.ts", "import { l } from './left';\nimport { r } from './right';\nexport const t = () => l + r;\n"},
    {"src/left.ts", "import { s } from './shared';\nexport const l = () => s;\n"},
    {"src/right.ts", "import { s } from './shared';\nexport const r = () => s;\n"},
    {"src/shared.ts", "export const s = 1;\n"},
    {"src/self.ts", "import { me } from './self';\nexport const me = 1;\n"},
};

using ClassCounts = std::map<std::string, std::size_t>;

std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

TEST(CycleCounts, EveryOutputGivesTheSameClassCounts) {
    const FixtureRepo repo(kCycles, FixtureRepo::Git::None);
    const TempDir cache;
    const auto corv = [&](std::vector<std::string> args) {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache.path().string()}},
                        .cwd = repo.path().string()});
    };
    const ClassCounts expected = {{"breaking", 1}, {"structural", 1}, {"diamond", 0}};

    ClassCounts from_cycles = {{"breaking", 0}, {"structural", 0}, {"diamond", 0}};
    const json cycles = json::parse(corv({"--json", "cycles"}).stdout_text);
    for (const json& cycle : cycles["classifiedCycles"]) {
        const std::string key = cycle["compilability"];
        ++from_cycles[key == "diamond_dependency" ? "diamond" : key];
    }
    EXPECT_EQ(from_cycles, expected);

    const json health = json::parse(corv({"--json", "health"}).stdout_text)["cycles"];
    EXPECT_EQ(health["high_risk"], 1);
    EXPECT_EQ(health["structural"], 1);
    EXPECT_EQ(health["total"], 2);

    const CliOutput automatic = corv({"auto"});
    const std::string marker = "Artifacts saved under ";
    const std::size_t at = automatic.stderr_text.find(marker);
    ASSERT_NE(at, std::string::npos) << automatic.stderr_text;
    const std::size_t start = at + marker.size();
    const fs::path dir = automatic.stderr_text.substr(start, automatic.stderr_text.find(":\n", start) - start);

    const json summary = json::parse(read_text(dir / "findings.json"))["summary"]["cycles"];
    EXPECT_EQ((ClassCounts{{"breaking", summary["breaking"]}, {"structural", summary["structural"]},
                           {"diamond", summary["diamond"]}}),
              expected);

    ClassCounts from_sarif = {{"breaking", 0}, {"structural", 0}, {"diamond", 0}};
    const json sarif = json::parse(read_text(dir / "report.sarif"));
    for (const json& result : sarif["runs"][0]["results"]) {
        if (result["ruleId"] != "circular-import") continue;
        const std::string key = result["properties"]["cycle_class"];
        ++from_sarif[key == "diamond_dependency" ? "diamond" : key];
    }
    EXPECT_EQ(from_sarif, expected);

    const std::string page = read_text(dir / "report.html");
    EXPECT_EQ((ClassCounts{{"breaking", occurrences(page, "cycle-item cycle-item-strict")},
                           {"structural", occurrences(page, "cycle-item cycle-item-structural")},
                           {"diamond", occurrences(page, "cycle-item cycle-item-diamond")}}),
              expected);
}

}  // namespace
}  // namespace corv::testing
