// The Refactor, Coverage and Atlas tabs.
#include <gtest/gtest.h>

#include "reports/src/components/atlas_section.h"
#include "reports/src/components/coverage_section.h"
#include "reports/src/components/refactor_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

using analyzer::findings::CoverageGapKind;
using analyzer::findings::CoverageSeverity;

// Covers three tabs that share a pattern: a helper builds a record, the section is rendered to a
// string, and has() looks for fragments that must or must not occur. Absent data and empty data
// are treated as different inputs where a section accepts an optional. Small pure helpers such as
// bar_width and risk_icon are compared directly. Each tab ends with a golden built from awkward
// values, such as empty texts or markup characters.
bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

TEST(RefactorSection, BarWidths) {
    // Each entry is count, column maximum, expected percentage. 2 of 5 gives 40, and 1 of 3 gives
    // 33 because the result is a whole number. A maximum of zero must give 0, since dividing by it
    // would be undefined.
    const std::array<std::tuple<std::uint64_t, std::uint64_t, std::uint64_t>, 5> cases{{
        {5, 5, 100}, {2, 5, 40}, {1, 3, 33}, {0, 0, 0}, {0, 4, 0}}};
    for (const auto& [count, column_max, width] : cases) EXPECT_EQ(bar_width(count, column_max), width);
}

TEST(RefactorSection, RiskBadgesAndIcons) {
    // The level is lower-cased for the CSS class but upper-cased in the visible text, with the
    // count in front: "Medium" and 3 become risk-medium and "3 MEDIUM".
    const std::string medium = html::to_html(render_risk_badge("Medium", 3));
    EXPECT_TRUE(has(medium, "class=\"risk-badge risk-medium\""));
    EXPECT_TRUE(has(medium, "</svg> 3 MEDIUM</span>"));
    EXPECT_EQ(risk_icon("medium"), Icon::warning_circle);
    EXPECT_EQ(risk_icon("low"), Icon::check_circle);
    // Critical and high share one icon, so the icon alone does not tell them apart.
    EXPECT_EQ(risk_icon("critical"), Icon::siren);
    EXPECT_EQ(risk_icon("high"), Icon::siren);
}

TEST(RefactorSection, EmptyPlanAndAbsentPlan) {
    // No plan at all gives an explanatory panel that names the command which writes one.
    EXPECT_TRUE(has(html::to_html(render_refactor_section(std::nullopt)),
                    "<div class=\"content-container\"><div class=\"panel refactor-empty\"><p class=\"muted\">This "
                    "report holds no refactor plan. <code>corv plan --all</code> writes the plan of the current "
                    "directory to refactor-plan.md, refactor-plan.json and refactor-plan.sh;"));
    // A plan that exists but holds nothing still renders the badge and phase containers, empty.
    // The cycle warning and the shim part are left out entirely instead of showing up blank.
    const std::string html = html::to_html(render_refactor_plan(RefactorPlanData{}));
    EXPECT_TRUE(has(html, "<div class=\"risk-badges\"></div>"));
    EXPECT_TRUE(has(html, "<div class=\"execution-phases\"></div>"));
    EXPECT_FALSE(has(html, "cyclic-warning"));
    EXPECT_FALSE(has(html, "shimming-strategy"));
}

TEST(RefactorSection, Golden) {
    // Uneven on purpose of coverage: "core" has a count before the move but no entry after it,
    // "ui" drops from 5 to 0, and one cyclic group has a single file. The move's target, risk,
    // reason and verify command are empty, so the golden records how each blank is displayed.
    RefactorPlanData plan;
    plan.stats = {.total_files = 10, .files_to_move = 2, .shims_needed = 1,
                  .layer_before = {{"ui", 5}, {"core", 2}}, .layer_after = {{"ui", 0}}, .by_risk = {{"High", 1}}};
    plan.cyclic_groups = {{"src/a.ts", "src/b.ts"}, {"src/c.ts"}};
    plan.phases = {{.name = "Move UI", .risk = "Low",
                    .moves = {{.source = "src/ui/Button.tsx", .target = "", .current_layer = "ui",
                               .target_layer = "core", .risk = "", .loc = 40, .direct_consumers = 3, .reason = "",
                               .verify_cmd = ""}},
                    .git_script = "git mv \"src/ui/Button.tsx\" <dest>"}};
    plan.shims = {
        {.old_path = "src/ui/Button.tsx", .new_path = "", .importer_count = 2, .code = "export * from './core';"}};
    testing::expect_golden("refactor.html", html::to_html(render_refactor_section(plan)));
}

// The context has three distinct states in these tests: absent by default, present but empty, and
// filled. The target and location contain characters that must be escaped, and the path in files
// serves as a marker that must not reach the page.
CoverageGap gap(CoverageSeverity severity, std::optional<std::string> context = std::nullopt) {
    return CoverageGap{.kind = CoverageGapKind::ExportWithoutTest, .target = "run<x>", .location = "src/a&b.ts:3",
                       .severity = severity, .recommendation = "Add a test", .context = std::move(context),
                       .files = {"never/shown.ts"}};
}

TEST(CoverageSection, SummaryButtonsAndRows) {
    struct Case {
        std::vector<CoverageGap> gaps;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    using S = CoverageSeverity;
    // The summary lists all four severities, zeros included, and uses the singular for one gap.
    // Filter buttons exist just for severities that occur: the absent texts "Critical (" and
    // "Medium (" match the button form, not the lower-case summary. An empty context still
    // produces its small-print block, while an absent one produces none; the font-size text tells
    // the two apart.
    const Case cases[] = {
        {{}, {"No coverage gaps detected", "All production code has test coverage"}, {"coverage-summary", "<table"}},
        {{gap(S::Low)},
         {"1 coverage gap found: 0 critical, 0 high, 0 medium, 1 low", "<button class=\"filter-btn active\">All (1)",
          "<button class=\"filter-btn severity-low\">Low (1)", "<tr class=\"severity-low\">"},
         {"Critical (", "never/shown.ts", "font-size: 11px"}},
        {{gap(S::Critical), gap(S::High), gap(S::High), gap(S::Low), gap(S::Low, "")},
         {"5 coverage gaps found: 1 critical, 2 high, 0 medium, 2 low", "High (2)",
          "Add a test<div class=\"muted\" style=\"font-size: 11px; margin-top: 4px;\"></div>",
          "<code>run&lt;x&gt;</code>", "src/a&amp;b.ts:3"},
         {"Medium ("}},
    };
    for (const Case& c : cases) {
        const std::string html = html::to_html(render_coverage_section(c.gaps));
        for (const std::string& text : c.present) EXPECT_TRUE(has(html, text)) << text << "\n" << html;
        for (const std::string& text : c.absent) EXPECT_FALSE(has(html, text)) << text << "\n" << html;
    }
}

TEST(CoverageSection, Golden) {
    // One gap has a context with markup in it and the other has none, so the golden shows both row
    // shapes next to each other.
    testing::expect_golden("coverage.html", html::to_html(render_coverage_section(
                                                {gap(CoverageSeverity::Critical, "called by <App>"),
                                                 gap(CoverageSeverity::Medium)})));
}

// The recommended start contains double quotes, because it ends up inside a quoted data-copy
// attribute and would cut that attribute short if it were not escaped.
ContextAtlasInfo atlas(std::string atlas_dir, std::vector<ContextAtlasCardInfo> cards) {
    return ContextAtlasInfo{.atlas_dir = std::move(atlas_dir), .manifest = "a/manifest.md", .manifest_json = "",
                            .recommended_start = "a/\"00\".md", .message = "Read core first.",
                            .cards = std::move(cards)};
}

TEST(AtlasSection, TemplateAndReady) {
    // Without an atlas the tab still shows six cards, marked as a template and named by their
    // default files; the path block is left out.
    const std::string bare = html::to_html(render_atlas_section(std::nullopt));
    EXPECT_TRUE(has(bare, "<span class=\"count-badge\">6 cards \u00b7 template</span>"));
    EXPECT_FALSE(has(bare, "atlas-paths"));
    EXPECT_TRUE(has(bare, "<code class=\"atlas-card-file\">05-risk-register.md</code>"));

    // Eight cards go in and six are shown. "core" and "risk" match known slots and replace their
    // defaults; the unmatched "extra" does not appear, and a slot that got no card keeps its
    // default file, such as 01-structural-map.md.
    std::vector<ContextAtlasCardInfo> eight;
    for (const char* id : {"core", "risk", "extra", "a", "b", "c", "d", "risk"}) {
        eight.push_back({.id = id, .title = "", .path = std::string("a/") + id + ".md", .lines = 1, .why = ""});
    }
    // "risk" occurs twice with the same path, so the line count is what tells the two apart. The
    // expected 9 shows that the later card wins.
    eight.back().lines = 9;
    const std::string ready = html::to_html(render_atlas_section(atlas("a", eight)));
    EXPECT_TRUE(has(ready, "6 cards \u00b7 ready"));
    EXPECT_TRUE(has(ready, "<code class=\"atlas-card-file\">a/core.md</code><span class=\"atlas-card-lines\">1 lines"));
    EXPECT_TRUE(has(ready, "<code class=\"atlas-card-file\">a/risk.md</code><span class=\"atlas-card-lines\">9 lines"));
    EXPECT_TRUE(has(ready, "01-structural-map.md"));
    EXPECT_FALSE(has(ready, "extra"));
    EXPECT_TRUE(has(ready, "data-copy=\"a/&quot;00&quot;.md\""));

    // The atlas is present here and its manifest is set, yet an empty directory alone is enough to
    // drop the path block.
    EXPECT_FALSE(has(html::to_html(render_atlas_section(atlas("", {}))), "atlas-paths"));
}

TEST(AtlasSection, Golden) {
    // A single supplied card, so the golden holds one filled slot next to slots that keep their
    // defaults.
    testing::expect_golden("atlas.html",
                           html::to_html(render_atlas_section(atlas(
                               "a", {{.id = "core", .title = "Core", .path = "a/00-core-map.md", .lines = 12,
                                      .why = ""}}))));
}

}  // namespace
}  // namespace corv::reports::components
