// The crowd texts and JSON against golden files, plus the bar lengths, score
// levels and shortened paths.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "findings/crowds/crowd_printer.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using corv::testing::read_golden;

// Each member starts as a NameMatch on "card", and a test that needs another reason overwrites it
// afterwards. The braces fill CrowdMember by position, so reordering its fields would break this
// helper.
CrowdMember member(std::string file, std::uint64_t importers,
                   std::vector<std::pair<std::string, float>> similar = {}) {
    return CrowdMember{std::move(file), match_reason::NameMatch{"card"}, importers, std::move(similar), false};
}

// The first crowd carries one issue of each of four kinds, a context type and paths of very
// different lengths. The second has no issues, no context type and no importers, so the golden
// files also cover the absent parts.
std::vector<Crowd> sample_crowds() {
    Crowd card{"card",
               {member("src/components/dashboard/widgets/charts/RevenueChartPanel.tsx", 12,
                       {{"src/ui/Card.tsx", 1.0F / 3.0F}}),
                member("src/ui/Card.tsx", 6, {{"src/components/dashboard/widgets/charts/RevenueChartPanel.tsx",
                                               1.0F / 3.0F}}),
                member("packages/application-shell/src/components/navigation/sidebar-sections/"
                       "NavigationSidebarSectionItem.tsx",
                       1)},
               7.5F,
               {crowd_issue::UsageAsymmetry{"src/components/dashboard/widgets/charts/RevenueChartPanel.tsx",
                                            {"packages/x.tsx"}},
                crowd_issue::ExportOverlap{{"a.ts \u2194 b.ts"}, {"high import similarity"}},
                crowd_issue::NameCollision{{"RevenueChartPanel.tsx", "Card.tsx", "x.tsx"}},
                crowd_issue::Fragmentation{{"ui", "api"}}},
               CrowdContextType::Panel};
    card.members[2].is_test = true;
    // With member 0 left as a NameMatch, these two assignments make the three members show three
    // different match reasons.
    card.members[2].match_reason = match_reason::ImportSimilarity{0.5F};
    card.members[1].match_reason = match_reason::ExportSimilarity{"src/a.ts"};
    Crowd plain{"thing", {member("a_very_long_file_name_without_any_directories_at_all_x.ts", 0),
                          member("b.ts", 0)},
                4.0F, {}, std::nullopt};
    return {card, plain};
}

TEST(CrowdPrinter, MatchesGoldenFiles) {
    const std::vector<Crowd> crowds = sample_crowds();
    EXPECT_EQ(print_crowds(crowds) , read_golden("crowds.txt"));
    // The newline is added here because crowd_to_json is expected to end without one; print_crowds
    // is compared as it stands.
    EXPECT_EQ(crowd_to_json(crowds) + "\n", read_golden("crowds.json"));
}

TEST(CrowdPrinter, EdgeLayouts) {
    EXPECT_EQ(print_crowds({}), "No crowds detected.");
    EXPECT_EQ(crowd_to_json({}), "[]");
    // Without members the text stops right after the file count, with no trailing newline.
    EXPECT_EQ(print_crowd(Crowd{"x", {}, 0.0F, {}, std::nullopt}),
              "CROWD: \"x\"\nCrowd Score: 0.0/10 (LOW - probably fine)\n\nFILES IN CROWD (0 files)");
    // Pins the edge of the level: a score of exactly 7.0 still reads MEDIUM.
    EXPECT_NE(print_crowd(Crowd{"x", {}, 7.0F, {}, std::nullopt}).find("(MEDIUM - review suggested)"),
              std::string::npos);
    const std::string bars = print_crowd(Crowd{"x", {member("a", 30), member("b", 2)}, 1.0F, {}, std::nullopt});
    // 49 spaces plus the one that opens the literal require at least 50 spaces before the longer
    // bar.
    EXPECT_NE(bars.find(std::string(50 - 1, ' ') + " ████████████ 30 importers"), std::string::npos);
    // The space in front of the block proves that the bar for 2 importers is exactly one block
    // long.
    EXPECT_NE(bars.find(" █ 2 importers"), std::string::npos);
}

}  // namespace
}  // namespace corv::analyzer::findings
