// One snapshot, every output that counts import cycles by class: `cycles`
// JSON, findings.json's summary, the SARIF log, the report's Cycles tab,
// `health`, agent.json and the MCP server's follow and repo-view answers
// give the same numbers, and the outputs that list cycles give each the
// class `cycles` gives it; counts are of every cycle found, listed or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/analysis-core/cli/commands/cycle_fixtures.h"
#include "tests/analysis-core/cli/commands/fixture_outputs.h"
#include "tests/mcp-server/mcp_lines.h"
#include "tests/support/cli_runner.h"
#include "tests/support/file_text.h"
#include "tests/support/fixture_repo.h"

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
using ClassOfCycle = std::map<std::string, std::string>;  // members in byte order, joined by " " -> class

// The parameter is a copy, so sorting leaves the caller's list alone. Outputs may start the same
// cycle at different files: b, a and a, b both become "src/a.ts src/b.ts ", with a space after the
// last member too. Direction and order are lost, so two cycles through the same set of files would
// share a key; the keys suit a fixture such as kCycles, where each cycle has its own set.
std::string cycle_key(std::vector<std::string> members) {
    std::sort(members.begin(), members.end());
    std::string key;
    for (const std::string& member : members) key += member + " ";
    return key;
}

// Only the diamond class is spelled differently between the outputs. Other names pass through
// unchanged, so an unexpected class becomes an additional map key and makes the comparison fail
// instead of being dropped.
std::string class_name(const std::string& compilability) {
    return compilability == "diamond_dependency" ? "diamond" : compilability;
}

// The zeros matter because comparing two maps compares their keys as well: without them a run with
// no diamonds would lack the "diamond" entry and differ from an expected count of 0.
ClassCounts counts_of(const ClassOfCycle& classes) {
    ClassCounts counts = {{"breaking", 0}, {"structural", 0}, {"diamond", 0}};
    for (const auto& entry : classes) ++counts[entry.second];
    return counts;
}

// Matches do not overlap, since each search resumes behind the previous hit. The part must not be
// empty, or the search would find the same position forever.
std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
    return count;
}

// The object is const, so operator[] cannot add a missing key: all three counts have to be
// present, as numbers.
ClassCounts class_counts(const json& object) {
    return {{"breaking", object["breaking"]}, {"structural", object["structural"]}, {"diamond", object["diamond"]}};
}

// The MCP server's follow cycles trail and its repo-view of the fixture.
std::pair<json, json> served(const FixtureOutputs& outputs) {
    using namespace mcp::testing;
    const json project = {{"project", outputs.repo().string()}, {"force_no_git", true}};
    // Copied with = because brace initialization can wrap a JSON value in an array. Being a copy,
    // it takes the scope without changing the arguments of the repo-view call.
    json follow_arguments = project;
    follow_arguments["scope"] = "cycles";
    // One server process answers both calls, reading its requests from stdin with the initialize
    // line first. It gets the cache directory of the other outputs.
    const CliOutput answered = run_cli({.program = "corvane-mcp",
                                        .env = {{"CORV_CACHE_DIR", outputs.cache().string()}},
                                        .stdin_text = initialize_line(0) +
                                                      tool_call_line(1, "follow", follow_arguments.dump()) +
                                                      tool_call_line(2, "repo-view", project.dump())});
    // Answers are picked by request id, 1 for follow and 2 for repo-view, not by position. Each
    // tool's text is itself JSON and needs a second parse.
    const std::vector<json> answers = answers_of(answered.stdout_text);
    return {json::parse(tool_text(answer_with_id(answers, 1)))["trails"]["cycles"],
            json::parse(tool_text(answer_with_id(answers, 2)))};
}

TEST(CycleCounts, EveryOutputGivesTheSameClassCounts) {
    const FixtureOutputs outputs(kCycles);
    // The one breaking cycle is a and b importing each other, the structural one is c to d to e
    // and back to c. The self-import and the files around shared.ts add nothing, hence 0 diamonds.
    const ClassCounts expected = {{"breaking", 1}, {"structural", 1}, {"diamond", 0}};

    ClassOfCycle from_cycles;
    const json cycles = json::parse(outputs.corv({"--json", "cycles"}).stdout_text);
    for (const json& cycle : cycles["classifiedCycles"]) {
        // This map is the reference for the agent.json and follow comparisons below, which check
        // the members and class of each cycle and not just the totals.
        from_cycles[cycle_key(cycle["nodes"])] = class_name(cycle["compilability"]);
    }
    EXPECT_EQ(counts_of(from_cycles), expected);

    const json health = json::parse(outputs.corv({"--json", "health"}).stdout_text)["cycles"];
    // `health` calls the breaking class high_risk; its total of 2 is 1 breaking plus 1 structural.
    EXPECT_EQ(health["high_risk"], 1);
    EXPECT_EQ(health["structural"], 1);
    EXPECT_EQ(health["total"], 2);

    const fs::path dir = outputs.artifacts();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(class_counts(json::parse(read_text(dir / "findings.json"))["summary"]["cycles"]), expected);

    ClassCounts from_sarif = {{"breaking", 0}, {"structural", 0}, {"diamond", 0}};
    const json sarif = json::parse(read_text(dir / "report.sarif"));
    for (const json& result : sarif["runs"][0]["results"]) {
        // The log's results are told apart by rule, so those of other rules must be skipped before
        // the cycle class is read.
        if (result["ruleId"] != "circular-import") continue;
        ++from_sarif[class_name(result["properties"]["cycle_class"])];
    }
    EXPECT_EQ(from_sarif, expected);

    const json agent = json::parse(read_text(dir / "agent.json"));
    EXPECT_EQ(agent["summary"]["circular_imports"], 2);
    ClassOfCycle from_agent;
    for (const json& cycle : agent["bundle"]["cycles"]) {
        // Entries of another kind are left out, as only the strict ones correspond to what
        // `cycles` lists.
        if (cycle["kind"] == "strict") from_agent[cycle_key(cycle["members"])] = class_name(cycle["compilability"]);
    }
    EXPECT_EQ(from_agent, from_cycles);

    const auto [followed, repo_view] = served(outputs);
    EXPECT_EQ(class_counts(followed), expected);
    EXPECT_EQ(followed["total"], 2);
    ClassOfCycle from_follow;
    for (const json& signal : followed["signals"]) {
        from_follow[cycle_key(signal["chain"])] = class_name(signal["compilability"]);
    }
    EXPECT_EQ(from_follow, from_cycles);
    EXPECT_EQ(repo_view["health"]["cycles"], 2);

    const std::string page = read_text(dir / "report.html");
    // The page names the breaking class "strict" in its style classes. The outer parentheses keep
    // the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ((ClassCounts{{"breaking", occurrences(page, "cycle-item cycle-item-strict")},
                           {"structural", occurrences(page, "cycle-item cycle-item-structural")},
                           {"diamond", occurrences(page, "cycle-item cycle-item-diamond")}}),
              expected);
}

// Where a group holds more cycles than are listed, every count is of all
// the cycles found, as findings.json counts them.
TEST(CycleCounts, CountsAreOfEveryCycleFoundNotOnlyTheListed) {
    const FixtureOutputs outputs(seven_files_importing_each_other());
    const fs::path dir = outputs.artifacts();
    ASSERT_FALSE(dir.empty());
    const ClassCounts found = class_counts(json::parse(read_text(dir / "findings.json"))["summary"]["cycles"]);
    const std::size_t total = found.at("breaking") + found.at("structural") + found.at("diamond");
    const json agent = json::parse(read_text(dir / "agent.json"));
    // Guards the meaning of the test: if every cycle were listed, a count of the listed ones would
    // pass the checks below as well.
    ASSERT_GT(total, agent["bundle"]["cycles"].size());
    EXPECT_EQ(agent["summary"]["circular_imports"], total);
    const auto [followed, repo_view] = served(outputs);
    EXPECT_EQ(class_counts(followed), found);
    EXPECT_EQ(followed["total"], total);
    EXPECT_EQ(repo_view["health"]["cycles"], total);
}

}  // namespace
}  // namespace corv::testing
