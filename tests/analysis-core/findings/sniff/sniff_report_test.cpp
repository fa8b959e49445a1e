// The sniff summary: its caps against a golden text, the sections that were
// not computed, the clean line and the complete JSON.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/sniff/sniff_report.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

using testing::read_golden;

// 23 twin groups; 12 files with dead parrots, the first with 5; 7 crowds,
// the first with 8 members.
SniffReport capped_report() {
    SniffReport report;
    // A section is an optional list. It has to be created before anything is pushed through the
    // arrow, and once created it counts as computed even while empty.
    report.twins.emplace();
    for (int i = 0; i < 23; ++i) {
        report.twins->push_back(ExactTwin{"T" + std::to_string(i),
                                          {TwinLocation{"a.ts", 1, "function", 0, true, std::nullopt},
                                           TwinLocation{"b.ts", 2, "function", 0, false, std::nullopt}},
                                          std::nullopt,
                                          TwinClassification::Duplicate});
    }
    report.dead_parrots.emplace();
    for (int file = 0; file < 12; ++file) {
        // Five entries for the first file and one for each of the other eleven make 16 in total.
        for (int i = 0; i < (file == 0 ? 5 : 1); ++i) {
            // The padding keeps f02 ahead of f10 when paths are sorted as text.
            const std::string path = "src/f" + std::string(file < 10 ? "0" : "") + std::to_string(file) + ".ts";
            report.dead_parrots->push_back(DeadParrot{"p" + std::to_string(i), "function", path,
                                                      static_cast<std::uint64_t>(i + 1), 0});
        }
    }
    report.crowds.emplace();
    for (int c = 0; c < 7; ++c) {
        Crowd crowd;
        crowd.pattern = "word" + std::to_string(c);
        // The pattern is part of each member's path, so no file belongs to two crowds.
        for (int m = 0; m < (c == 0 ? 8 : 2); ++m) {
            crowd.members.push_back(CrowdMember{"src/" + crowd.pattern + "/m" + std::to_string(m) + ".ts", {}, 0, {}, false});
        }
        report.crowds->push_back(std::move(crowd));
    }
    return report;
}

TEST(SniffReport, TextIsCappedAsTheGoldenShows) {
    EXPECT_EQ(render_sniff_text(capped_report()), read_golden("sniff.txt"));
}

TEST(SniffReport, JsonHoldsEverything) {
    // The same report that the text shortens must come out whole here, including the crowd with
    // eight members.
    const nlohmann::json document = sniff_to_json(capped_report());
    EXPECT_EQ(document["twins"].size(), 23u);
    EXPECT_EQ(document["dead_parrots"].size(), 16u);
    EXPECT_EQ(document["crowds"][0]["members"].size(), 8u);
    EXPECT_EQ(document["crowds"][0]["size"], 8);
    // The total adds groups, not their members: 23 twin groups, 16 dead parrots and 7 crowds make
    // 46.
    EXPECT_EQ(document["summary"], (nlohmann::json{{"crowds", 7}, {"dead_parrots", 16}, {"total", 46}, {"twins", 23}}));
    // A location is reduced to file, kind and line; its other fields and the group's
    // classification do not reach the JSON. Key order is irrelevant because parsed values are
    // compared.
    EXPECT_EQ(document["twins"][0],
              (nlohmann::json{{"locations", {{{"file", "a.ts"}, {"kind", "function"}, {"line", 1}},
                                             {{"file", "b.ts"}, {"kind", "function"}, {"line", 2}}}},
                              {"name", "T0"}}));
}

TEST(SniffReport, SectionsNotComputedAreNullAndCountNothing) {
    // One section is computed and empty, the other two are never created. The JSON keeps these
    // states apart as [] and null.
    SniffReport dead_only;
    dead_only.dead_parrots.emplace();
    const nlohmann::json document = sniff_to_json(dead_only);
    EXPECT_TRUE(document["twins"].is_null());
    EXPECT_TRUE(document["crowds"].is_null());
    EXPECT_EQ(document["dead_parrots"], nlohmann::json::array());
    // The text prints no heading for either state, and a total of zero adds the OK line after the
    // summary.
    EXPECT_EQ(render_sniff_text(dead_only),
              "\U0001F415 SNIFFING FOR CODE SMELLS...\n\n"
              "Summary: 0 smells found. These are hints, not verdicts - you decide what matters.\n"
              "\n[OK] No code smells detected - codebase looks clean!\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
