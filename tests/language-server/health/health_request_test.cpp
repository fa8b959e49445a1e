/*
 * Checks the health answer in two layers. Hand-filled HealthFacts drive the score, the status
 * bands, the recommended actions and the top risks, so each threshold can be tested alone. Then
 * gather_health_facts is run over a synthetic snapshot and over a scanned fixture, to show that
 * the facts themselves are collected correctly. The score reads its own set of counts, kept apart
 * from the summary counts that appear in the answer, so a test has to fill whichever set it is
 * about.
 */
#include "language-server/src/health/health_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>

#include "tests/language-server/snapshot/scanned_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::health {
namespace {

using nlohmann::json;

// Each group costs its weight times ln(count + 1) / ln(lines + 1), capped at the full weight: 50
// for breaking cycles, 30 for dead exports, 20 for twins together with structural cycles. In the
// last row, with 50 lines, that is 8.8 + 5.3 + 7.1 = 21.2, and 78.8 rounds to 79.
TEST(HealthResult, ScoreFromTheThreeGroups) {
    struct Case {
        // The rows are filled by position, and structural stands second here although it is
        // weighed with the twins.
        std::uint64_t breaking, structural, dead, twins, lines, score;
    };
    // Zero lines would make the divisor ln 1 = 0, so that row expects the full score whatever the
    // counts are.
    const Case cases[] = {
        {5, 5, 50, 5, 0, 100},  // no lines
        {0, 0, 0, 0, 1000, 100},
        {2, 0, 0, 0, 100, 88},    // 100 - 50 ln 3 / ln 101
        {100, 0, 1, 0, 100, 45},  // 50 capped, plus 30 ln 2 / ln 101
        {0, 0, 3, 0, 1000, 94},   // each dead export counts once, "high" or not
        {1, 3, 1, 0, 50, 79},     // structural cycles join the twins' group
    };
    for (const Case& c : cases) {
        HealthFacts facts;
        facts.score_counts = {.breaking_cycles = c.breaking,
                              .dead_exports = c.dead,
                              .same_language_twin_groups = c.twins,
                              .structural_cycles = c.structural,
                              .total_lines = c.lines};
        // The summary's own counts show, but do not weigh.
        facts.summary.dead = facts.summary.dead_high = 1000;
        EXPECT_EQ(health_result(facts, false)["health_score"], c.score) << c.breaking << " " << c.dead << " " << c.lines;
    }
}

// Green begins at 80 and yellow at 50; both limits belong to the better band.
TEST(HealthResult, StatusBands) {
    const std::pair<std::uint8_t, const char*> cases[] = {{100, "green"}, {80, "green"}, {79, "yellow"},
                                                          {50, "yellow"}, {49, "red"},   {0, "red"}};
    // The score is a byte-sized type that a stream would print as a character, hence the cast.
    for (const auto& [score, status] : cases) EXPECT_EQ(health_status(score), status) << int(score);
}

// The limits are exclusive: 5 high-confidence exports, 10 twin groups and a score of 50 ask for
// nothing, while 6, 11 and 49 each bring their action. One breaking cycle is enough for its own.
TEST(HealthResult, RecommendedActionsAtTheirThresholds) {
    struct Case {
        const char* name;
        bool stale;
        std::uint64_t breaking, high, twins;
        std::uint8_t score;
        std::vector<std::string> actions;
    };
    const std::string block = "Block destructive refactors until score ≥ 50";
    const std::string prune = "Prune high-confidence dead exports (`corv dead --confidence high`)";
    const std::string audit = "Audit twin groups (`corv twins --json`)";
    // The last row fixes the order when everything applies: stale snapshot, cycles, dead exports,
    // twins, and the block on refactors at the end.
    const Case cases[] = {
        {"nothing", false, 0, 5, 10, 50, {}},
        {"49 blocks", false, 0, 0, 0, 49, {block}},
        {"6 high", false, 0, 6, 0, 80, {prune}},
        {"11 twins", false, 0, 0, 11, 80, {audit}},
        {"all", true, 1, 6, 11, 10,
         {"Run `corv scan --full-scan` — snapshot is stale", "Resolve breaking cycles (`corv cycles --json`)", prune, audit,
          block}},
    };
    for (const Case& c : cases) {
        HealthFacts facts;
        facts.stale = c.stale;
        facts.summary.cycles_breaking = c.breaking;
        facts.summary.dead_high = c.high;
        facts.summary.twin_groups = c.twins;
        // The score is passed separately from the facts, so a row may pair values that
        // health_result would not compute together.
        EXPECT_EQ(recommended_actions(facts, c.score), json(c.actions)) << c.name;
    }
}

// The facts hold ten risks: two cycle entries, three dead files, three twins and two hotspots. The
// cut at eight drops the hotspots, which come last.
TEST(HealthResult, TopRisksInOrderCutAtEight) {
    HealthFacts facts;
    facts.summary.cycles_breaking = 2;
    facts.summary.cycles_structural = 1;
    facts.summary.top_dead_files = {"src/a.ts (3 dead)", "src/b.ts (2 dead)", "lib/index.ts (1 dead)"};
    facts.summary.top_twins = {"helper (3 files)", "format (2 files)", "id (2 files)"};
    facts.hotspots = {{"hot.ts", 12}, {"warm.ts", 10}};
    const json risks = health_result(facts, true)["top_risks"];
    ASSERT_EQ(risks.size(), 8U);
    EXPECT_EQ(risks[0], json({{"kind", "cycle"}, {"file", ""}, {"severity", "high"},
                              {"message", "2 breaking cycle(s) — fix before refactor"}}));
    EXPECT_EQ(risks[1]["message"], "1 structural cycle(s)");
    EXPECT_EQ(risks[2], json({{"kind", "dead_export"}, {"file", "src/a.ts (3 dead)"}, {"severity", "medium"},
                              {"message", "dead exports concentrated: src/a.ts (3 dead)"}}));
    // Index 7 is the third twin, the last entry that fits.
    EXPECT_EQ(risks[7], json({{"kind", "twin"}, {"file", ""}, {"severity", "low"}, {"message", "twin group: id (2 files)"}}));
    // With the flag off the member is still present, as an empty array.
    EXPECT_EQ(health_result(facts, false)["top_risks"], json::array());

    // Without cycles and twins, three dead files and two hotspots remain. That is below the cut,
    // so the hotspots show from index 3.
    facts.summary.cycles_breaking = facts.summary.cycles_structural = 0;
    facts.summary.top_twins.clear();
    const json with_hotspots = health_result(facts, true)["top_risks"];
    ASSERT_EQ(with_hotspots.size(), 5U);
    EXPECT_EQ(with_hotspots[3], json({{"kind", "hotspot"}, {"file", "hot.ts"}, {"severity", "low"},
                                      {"message", "12 importers — high fan-in"}}));
}

// Importers are counted once per target however many edges they have. Both hot files therefore
// show 10, and a-hot.ts comes first by path although its edges were added second.
TEST(HealthFacts, HotspotsHaveTenOrMoreDistinctImporters) {
    snapshot::Snapshot snapshot;
    for (int at = 0; at < 10; ++at) snapshot.edges.push_back({"u" + std::to_string(at) + ".ts", "b-hot.ts", "import"});
    for (int at = 0; at < 10; ++at) snapshot.edges.push_back({"u" + std::to_string(at) + ".ts", "a-hot.ts", "import"});
    snapshot.edges.push_back({"u0.ts", "a-hot.ts", "type_import"});
    // Ten edges from one importer, and nine importers with a second edge from one.
    for (int at = 0; at < 10; ++at) snapshot.edges.push_back({"same.ts", "one-importer.ts", "import"});
    for (int at = 0; at < 9; ++at) snapshot.edges.push_back({"v" + std::to_string(at) + ".ts", "warm.ts", "import"});
    snapshot.edges.push_back({"v0.ts", "warm.ts", "reexport"});
    testing::TempDir root;
    const HealthFacts facts = gather_health_facts(snapshot, root.path(), std::chrono::system_clock::now());
    // one-importer.ts has ten edges from a single file and warm.ts nine importers over ten edges,
    // so both are left out.
    const std::vector<analyzer::findings::CountedName> expected = {{"a-hot.ts", 10}, {"b-hot.ts", 10}};
    EXPECT_EQ(facts.hotspots, expected);
    EXPECT_FALSE(facts.stale);  // no repository
}

// Text that can't be read as a time with an offset gives 0, and so does a time in the future. An
// age of 0 therefore doesn't prove that the snapshot is new.
TEST(SnapshotAge, WholeSecondsOrZero) {
    using namespace std::chrono;
    // A fixed clock keeps the expected ages exact.
    const system_clock::time_point now = system_clock::time_point(seconds(1767100000));  // 2025-12-30T13:06:40Z
    const std::pair<const char*, std::uint64_t> cases[] = {
        {"2025-12-30T13:06:30Z", 10},
        {"2025-12-30T13:06:29.5Z", 10},  // truncated
        {"2025-12-30 14:06:30+01:00", 10},
        {"2025-12-30T13:06:50Z", 0},  // future
        {"", 0},
        {"unknown", 0},
        {"2025-12-30T13:06:30", 0},  // no offset
    };
    for (const auto& [text, age] : cases) EXPECT_EQ(snapshot_age_seconds(text, now), age) << text;
}

// Four exports are dead: unused, the two helpers and lonely. The names used and b1 are imported
// across the cycle. Only three dead files reach the top risks, so x.ts counts in the total but
// isn't listed.
TEST(HealthFacts, TheEditorFixture) {
    testing::ScannedFixture fixture({
        {"src/a.ts", "import { b1 } from './b';\nexport const used = 1;\nexport const unused = 2;\n"},
        {"src/b.ts", "import { used } from './a';\nexport const b1 = used;\n"},
        {"src/c.ts", "export function helper() { return 1; }\n"},
        {"src/d.ts", "export function helper() { return 2; }\n"},
        {"x.ts", "export const lonely = 1;\n"},
    });
    ASSERT_TRUE(fixture.snapshot());
    const HealthFacts facts = gather_health_facts(*fixture.snapshot(), fixture.root(), std::chrono::system_clock::now());
    json result = health_result(facts, true);
    // The formula is repeated here with the scanned line total, so the test doesn't depend on how
    // lines are counted. The logarithms are those of each count plus one: 2 for the one cycle, 5
    // for the four dead exports, 2 for the one twin group.
    const double lines_log = std::log(static_cast<double>(facts.score_counts.total_lines) + 1);
    // a.ts and b.ts import each other as they load: one breaking cycle.
    const double expected_score = 100 - 50 * std::min(std::log(2.0) / lines_log, 1.0) -
                                  30 * std::min(std::log(5.0) / lines_log, 1.0) -
                                  20 * std::min(std::log(2.0) / lines_log, 1.0);
    EXPECT_EQ(result["health_score"], static_cast<int>(std::lround(expected_score)));
    EXPECT_GT(facts.score_counts.total_lines, 0U);
    // The score was compared above, the status follows from it, and the age depends on the clock.
    // They are removed so that the rest can be compared as a whole, where an unexpected new member
    // would also fail.
    result.erase("health_score");
    result.erase("status");
    result.erase("snapshot_age_seconds");
    const json expected = json::parse(R"j({"cycles":1,"dead_exports":4,"twins":1,"hotspots":0,"snapshot_stale":false,
        "recommended_actions":["Resolve breaking cycles (`corv cycles --json`)"],
        "top_risks":[
        {"kind":"cycle","file":"","severity":"high","message":"1 breaking cycle(s) — fix before refactor"},
        {"kind":"dead_export","file":"src/a.ts (1 dead)","severity":"medium","message":"dead exports concentrated: src/a.ts (1 dead)"},
        {"kind":"dead_export","file":"src/c.ts (1 dead)","severity":"medium","message":"dead exports concentrated: src/c.ts (1 dead)"},
        {"kind":"dead_export","file":"src/d.ts (1 dead)","severity":"medium","message":"dead exports concentrated: src/d.ts (1 dead)"},
        {"kind":"twin","file":"","severity":"low","message":"twin group: helper (2 files)"}]})j");
    EXPECT_EQ(result, expected);
}

}  // namespace
}  // namespace corv::lsp::health
