// The Overview: gauge bands and offsets, quick-win caps, the agent prompt,
// the example target, optional panels, and one golden of a small record.
#include <gtest/gtest.h>

#include "reports/src/components/overview_next_steps.h"
#include "reports/src/components/overview_plan.h"
#include "reports/src/components/overview_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// Exercises the helpers behind the Overview tab one by one (gauge, quick wins, prompt, example
// target) and then the assembled section. The helpers are compared by exact value, while the
// section is checked by its child elements, by text searches and by one golden. gap() and gaps()
// build command gaps that carry just a name, and a test adds locations where the result depends on
// them.
CommandGap gap(std::string name) {
    CommandGap made;
    made.name = std::move(name);
    return made;
}

// Names are the prefix plus an index from zero, so gaps(3, "m") gives m0, m1 and m2; a count of
// zero gives an empty list.
std::vector<CommandGap> gaps(std::size_t count, const std::string& prefix) {
    std::vector<CommandGap> made;
    for (std::size_t i = 0; i < count; ++i) made.push_back(gap(prefix + std::to_string(i)));
    return made;
}

TEST(OverviewGauge, BandsAndOffsets) {
    struct Case {
        std::uint8_t score;
        const char* colour;
        const char* label;
    };
    // Scores come in pairs on both sides of each limit: 20/21, 40/41, 55/56, 69/70, 84/85 and
    // 94/95. The label changes at every one of them, the colour only at 41 and 70, so Critical and
    // Poor share a colour. 255 is the largest value the type holds and still falls in the top
    // band.
    const Case cases[] = {
        {0, "#e74c3c", "Critical"},  {20, "#e74c3c", "Critical"}, {21, "#e74c3c", "Poor"},
        {40, "#e74c3c", "Poor"},     {41, "#e67e22", "Fair"},     {55, "#e67e22", "Fair"},
        {56, "#e67e22", "Moderate"}, {69, "#e67e22", "Moderate"}, {70, "#27ae60", "Good"},
        {84, "#27ae60", "Good"},     {85, "#27ae60", "Great"},    {94, "#27ae60", "Great"},
        {95, "#27ae60", "Excellent"}, {255, "#27ae60", "Excellent"},
    };
    for (const Case& c : cases) {
        // Without the cast the 8-bit score would be streamed as a character, and the trace would
        // be unreadable.
        SCOPED_TRACE(int(c.score));
        const GaugeBand band = gauge_band(c.score);
        EXPECT_EQ(band.colour, c.colour);
        EXPECT_EQ(band.label, c.label);
    }
    // The offset is the undrawn part of a circle of radius 50, whose circumference is 314.159...:
    // a score of 0 leaves all of it, 50 leaves half, 100 leaves none. The results are strings, so
    // number formatting is checked too, including a plain "0" with no decimals.
    EXPECT_EQ(gauge_offset(0), "314.1592653589793");
    EXPECT_EQ(gauge_offset(50), "157.07963267948966");
    EXPECT_EQ(gauge_offset(100), "0");

    ReportSection section;
    // A score above 100 must be capped for both the arc and the printed number. Uncapped, 255
    // would make the offset negative and show 255 in the gauge.
    section.health_score = 255;
    const std::string html = html::to_html(render_overview_section(section));
    EXPECT_NE(html.find("stroke-dashoffset=\"0\""), std::string::npos);
    EXPECT_NE(html.find(">100</text>"), std::string::npos);
}

TEST(OverviewQuickWins, CumulativeCaps) {
    struct Case {
        std::size_t missing, unregistered, unused;
        std::size_t expected;
    };
    // The limits apply to the running total, not to each kind: missing handlers fill up to 10,
    // unregistered ones up to 15, unused ones up to 20. So 5/20/20 gives 5 + 10 + 5 = 20, and
    // 12/12/0 gives 10 + 5 = 15. Separate limits per kind could not produce both results.
    const Case cases[] = {{25, 0, 0, 10}, {5, 20, 20, 20}, {12, 12, 0, 15}, {0, 0, 2, 2}, {0, 0, 0, 0}};
    for (const Case& c : cases) {
        ReportSection section;
        section.missing_handlers = gaps(c.missing, "m");
        section.unregistered_handlers = gaps(c.unregistered, "r");
        section.unused_handlers = gaps(c.unused, "u");
        const std::vector<QuickWin> wins = collect_quick_wins(section);
        // A fatal check, so a wrong total ends the test with the three input counts in the
        // message.
        ASSERT_EQ(wins.size(), c.expected) << c.missing << "/" << c.unregistered << "/" << c.unused;
        // Positions start at 1 and run on across the three kinds without restarting.
        for (std::size_t i = 0; i < wins.size(); ++i) EXPECT_EQ(wins[i].position, i + 1);
    }
    ReportSection section;
    section.missing_handlers = {gap("save")};
    // Two locations are given but only the first is shown, as path:line. The "old" gap has none,
    // and its win reads "unknown" instead of an empty text.
    section.missing_handlers[0].locations = {{"src/api.ts", 42}, {"src/other.ts", 7}};
    section.unused_handlers = {gap("old")};
    const std::vector<QuickWin> wins = collect_quick_wins(section);
    EXPECT_EQ(wins[0].location, "src/api.ts:42");
    EXPECT_EQ(wins[0].action, "Add missing handler");
    EXPECT_EQ(wins[1].location, "unknown");
    EXPECT_EQ(wins[1].impact, "Dead code cleanup");
}

TEST(OverviewPrompt, TwelveLinesByteForByte) {
    // The detail text has a line break of its own, which must pass through unchanged; this sample
    // therefore prints thirteen lines from the twelve-line template. The severity keeps its case,
    // and no line break follows the last line.
    const AiInsight insight{"Cycles found", "High", "a.ts imports b.ts\nand back"};
    EXPECT_EQ(agent_prompt(insight),
              "Corvane found a [High] issue: Cycles found\n"
              "\n"
              "Details:\n"
              "a.ts imports b.ts\nand back\n"
              "\n"
              "Please:\n"
              "1. Analyze the root cause (use `corv slice <file>` and `corv impact <file>` if file paths are "
              "referenced).\n"
              "2. Propose a concrete fix with affected file paths and the smallest viable change.\n"
              "3. List verification steps (tests, gates, smoke checks) that prove the fix works.\n"
              "\n"
              "If the issue is not actionable, explain why and suggest a suppression rule\n"
              "(`corv suppress ...`) instead.");
}

TEST(OverviewCommands, ExampleTarget) {
    // A root that ends in "src" gets /App.tsx, any other gets /src/main.ts. The ending is compared
    // as text, not as a path component, which is why /work/websrc counts as well. An empty root
    // gives a path that starts at "/".
    EXPECT_EQ(example_target("/work/app"), "/work/app/src/main.ts");
    EXPECT_EQ(example_target("/work/app/src"), "/work/app/src/App.tsx");
    EXPECT_EQ(example_target("/work/websrc"), "/work/websrc/App.tsx");
    EXPECT_EQ(example_target(""), "/src/main.ts");
}

TEST(OverviewSection, EmptyRecordShowsHeroSummaryAndCommandsOnly) {
    const html::Element frame = render_overview_section(ReportSection{});
    // Fatal, because the lines below index the children. A panel that appears without data raises
    // the count and fails here first.
    ASSERT_EQ(frame.children.size(), 3U);
    EXPECT_EQ(*std::get<html::Element>(frame.children[0]).attribute("class"), "overview-hero");
    EXPECT_EQ(*std::get<html::Element>(frame.children[1]).attribute("class"), "ai-summary-panel");
    EXPECT_EQ(*std::get<html::Element>(frame.children[2]).attribute("class"), "quick-commands-panel");
    const std::string html = html::to_html(frame);
    EXPECT_NE(html.find("<div class=\"health-badge health-good\">Healthy</div>"), std::string::npos);
    EXPECT_NE(html.find("No immediate action items."), std::string::npos);
    EXPECT_EQ(html.find("Suggested"), std::string::npos);
}

// Fills the data behind the optional panels with one or two entries each. The reason, the insight
// title and its message contain angle brackets, quotes and an ampersand, so the golden also
// records how each is escaped. The score of 50 puts the gauge at half its circle, in the Fair
// band.
ReportSection small_overview_record() {
    ReportSection section;
    section.root = "/work/app";
    section.files_analyzed = 12;
    section.total_loc = 12345;
    section.ranked_dups.resize(2);
    section.reexport_files_count = 1;
    section.dynamic_imports_count = 3;
    section.health_score = 50;
    // A single gap without a location: it yields one quick win, whose location reads "unknown".
    section.unused_handlers = {gap("old_cmd")};
    section.priority_tasks = {PriorityTask{1, "cycle", "src/a.ts", "src/a.ts:1", "Why <now>", "Medium", "Split it",
                                           "corv cycles --json"}};
    section.insights = {AiInsight{"Hub \"core\"", "medium", "core.ts & friends"}};
    section.hub_files = {HubFile{"src/core.ts", 200, 3, 4, 9, 0, "corv slice src/core.ts"}};
    ContextAtlasInfo atlas;
    atlas.atlas_dir = "atlas";
    atlas.manifest = "atlas/manifest.md";
    atlas.recommended_start = "atlas/01.md";
    atlas.message = "Read these first";
    atlas.cards = {ContextAtlasCardInfo{"c1", "Entry", "atlas/01.md", 40, "Start"}};
    section.context_atlas = atlas;
    return section;
}

// Any change to the markup of a filled panel shows up here, even where the searches above would
// still match.
TEST(OverviewSection, Golden) {
    testing::expect_golden("overview.html", html::to_html(render_overview_section(small_overview_record())));
}

}  // namespace
}  // namespace corv::reports::components
