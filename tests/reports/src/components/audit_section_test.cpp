// The Audit tab: bands, critical cut, warnings, quick wins and the all-clear.
#include <gtest/gtest.h>

#include <limits>

#include "reports/src/components/audit_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

using analyzer::findings::DeadExport;

// A plain substring test on the rendered page, so an expected text has to match the attribute
// order, spacing and escaping of the markup exactly.
bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// The default path has four segments, so the shortened form audit/Panel.tsx that the tests expect
// differs from the full one. Without a line, the location carries no ":n" suffix.
DeadExport dead(std::string confidence, std::string file = "src/components/audit/Panel.tsx",
                std::optional<std::uint64_t> line = std::nullopt) {
    return DeadExport{.file = std::move(file), .symbol = "unused", .line = line, .confidence = std::move(confidence),
                      .reason = "", .open_url = std::nullopt, .is_test = false};
}

// Hands over the section's own crowds as the second argument. The renderer takes them separately,
// so a test that fills section.crowds has them seen on both paths.
std::string panel(const ReportSection& section) { return html::to_html(render_audit_panel(section, section.crowds)); }

TEST(AuditSection, BadgeBands) {
    // The scores sit on the band edges: 39 is the last critical one, 40 and 69 enclose the warning
    // band, and 70 starts the good one. A missing score is shown as 50 with the warning badge, and
    // 255, the largest value the type holds, still counts as good. The first two texts run on into
    // the badge value, so they pin the printed number as well as the band.
    const std::pair<std::optional<std::uint8_t>, std::string> cases[] = {
        {std::nullopt, "health-badge warning\"><span class=\"health-value\">50<"},
        {39, "health-badge critical\"><span class=\"health-value\">39<"},
        {40, "health-badge warning\""},
        {69, "health-badge warning\""},
        {70, "health-badge good\""},
        {255, "health-badge good\""},
    };
    for (const auto& [score, expected] : cases) {
        ReportSection section;
        section.health_score = score;
        EXPECT_TRUE(has(panel(section), expected)) << expected;
    }
}

TEST(AuditSection, CriticalListStopsAtTen) {
    ReportSection section;
    // Alternates the two confidences, since "very-high" and "high" share the critical list. Ten
    // entries fill it exactly, which must not yet bring up the "more" line.
    for (int i = 0; i < 10; ++i) section.dead_exports.push_back(dead(i % 2 == 0 ? "very-high" : "high"));
    EXPECT_FALSE(has(panel(section), "audit-more"));
    // The eleventh entry gets a path of its own with a line number, so that its absence from the
    // list can be told from the ten equal entries before it.
    section.dead_exports.push_back(dead("high", "a/b/c.ts", 7));
    const std::string html = panel(section);
    // The heading counts the whole list while the items stop at ten: 11 - 10 leaves the "1 more".
    EXPECT_TRUE(has(html, "Critical (11)"));
    EXPECT_TRUE(has(html, "<li class=\"audit-item audit-more\">... and 1 more</li>"));
    EXPECT_TRUE(has(html, "<span class=\"audit-location\">audit/Panel.tsx</span>"));
    EXPECT_FALSE(has(html, "b/c.ts:7"));  // the eleventh is behind the "more" line
}

TEST(AuditSection, ShortLocations) {
    const std::pair<DeadExport, std::string> cases[] = {
        {dead("high", "a/b/c.ts", 7), ">b/c.ts:7<"},
        {dead("high", "lib/util.ts"), ">lib/util.ts<"},
        {dead("high", "/abs/x.ts"), ">abs/x.ts<"},
    };
    for (const auto& [entry, expected] : cases) {
        ReportSection section;
        section.dead_exports = {entry};
        EXPECT_TRUE(has(panel(section), expected)) << expected;
    }
}

TEST(AuditSection, WarningsCountAllAndShowFew) {
    ReportSection section;
    // Five equal cycles count as five, so duplicates are not merged. The "<" in the first name
    // checks that cycle paths are escaped.
    for (int i = 0; i < 5; ++i) section.circular_imports.push_back({"a<.ts", "b.ts"});
    std::string html = panel(section);
    EXPECT_TRUE(has(html, "Warnings (5)"));
    EXPECT_TRUE(has(html, "Strict Cycles: </span><span class=\"audit-count\">5</span>"));
    EXPECT_TRUE(has(html, "<code class=\"audit-cycle\">a&lt;.ts -&gt; b.ts</code>"));
    // A kind of warning without entries gets no row at all, rather than a row with a zero.
    EXPECT_FALSE(has(html, "Lazy Cycles"));
    EXPECT_FALSE(has(html, "Exact Twins"));
    std::size_t entries = 0;
    // Counts the cycles listed by their class name, which has to occur once per cycle and nowhere
    // else in the panel. Three of the five are listed, although the heading and the row count say
    // 5.
    for (std::size_t at = html.find("audit-cycle"); at != std::string::npos; at = html.find("audit-cycle", at + 1)) {
        ++entries;
    }
    EXPECT_EQ(entries, 3U);

    // The twins are optional and have to be set before the arrow access on the next line.
    section.twins = TwinsData{};
    // One twin group raises the total from 5 to 6, whatever the number of its locations. The "1"
    // in the location text is that number of locations.
    section.twins->exact_twins.push_back({.name = "format", .locations = {{}}, .signature_similarity = std::nullopt});
    html = panel(section);
    EXPECT_TRUE(has(html, "Warnings (6)"));
    EXPECT_TRUE(has(html, "<span class=\"audit-location\"> in 1 files</span>"));
}

TEST(AuditSection, QuickWins) {
    // Expected wins are written as "text|category", in the order in which they must be returned.
    struct Case {
        ReportSection section;
        std::vector<std::string> expected;
    };
    std::vector<Case> cases;
    {
        ReportSection s;
        s.health_score = 95;
        // With no findings, a score of 95 yields just the hint to run the full analysis, while 100
        // or no score yields nothing. The section is copied into the case, so changing s
        // afterwards leaves the stored cases alone.
        cases.push_back({s, {"Run full analysis with `corv report` for more suggestions|optimize"}});
        s.health_score = 100;
        cases.push_back({s, {}});
        s.health_score.reset();
        cases.push_back({s, {}});
    }
    {
        ReportSection s;
        // Four of these five count as medium: "medium", "low", the empty text and "High". The
        // comparison is case-sensitive, so only the exact "high" drops out here.
        s.dead_exports = {dead("medium"), dead("low"), dead(""), dead("High"), dead("high")};
        s.twins = TwinsData{};
        // Default elements are enough for these lists, because the advice uses just their number:
        // two missing barrels and one deep chain.
        s.twins->barrel_chaos.missing_barrels.resize(2);
        s.twins->barrel_chaos.deep_chains.resize(1);
        s.crowds.resize(3);
        // The limit is 7, inclusive. 6.99 falls below it and NaN is not counted either, which
        // leaves one crowd of the three.
        s.crowds[0].score = 6.99F;
        s.crowds[1].score = 7.0F;
        s.crowds[2].score = std::numeric_limits<float>::quiet_NaN();
        s.coverage_gaps.resize(1);
        s.ranked_dups.resize(2);
        // Duplicates count as high priority from a score of 10, so 9 is left out and the advice
        // speaks of one.
        s.ranked_dups[0].score = 9;
        s.ranked_dups[1].score = 10;
        cases.push_back({s,
                         {"Review 4 medium-confidence unused exports|cleanup", "Add barrel files to 2 directories|refactor",
                          "Simplify 1 deep re-export chains|refactor", "Review 1 high-severity naming crowds|refactor",
                          "Add tests for 1 untested handlers|test",
                          "Consolidate 1 high-priority duplicate exports|cleanup"}});
    }
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Joining both fields into one text lets a single vector comparison check wording,
        // category, number and order together.
        for (const AuditQuickWin& win : audit_quick_wins(c.section, c.section.crowds)) got.push_back(win.text + "|" + win.category);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(AuditSection, AllClearOnlyWithoutEntries) {
    ReportSection section;
    section.health_score = 100;
    EXPECT_TRUE(has(panel(section), "Codebase is in good shape!"));
    // A score of 95 without findings still produces the full-analysis hint, as the QuickWins cases
    // show, and that one entry is enough to take the all-clear away.
    section.health_score = 95;
    EXPECT_FALSE(has(panel(section), "Codebase is in good shape!"));
}

TEST(AuditSection, Golden) {
    // Mixes a warning-band score, a critical path with markup characters, a medium entry, a lazy
    // cycle and a twin with two locations, so that one stored page covers the blocks together.
    ReportSection section;
    section.health_score = 64;
    section.dead_exports = {dead("very-high", "src/<x>/a&b.ts", 3), dead("medium")};
    section.lazy_circular_imports = {{"src/a.ts", "src/b.ts"}};
    section.twins = TwinsData{};
    section.twins->exact_twins.push_back(
        {.name = "format", .locations = {{}, {}}, .signature_similarity = std::nullopt});
    testing::expect_golden("audit.html", html::to_html(render_audit_section(section, section.crowds)));
}

}  // namespace
}  // namespace corv::reports::components
