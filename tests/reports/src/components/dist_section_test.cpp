// The Bundles tab: empty state, stat cards, blocks and the 25-row limits.
#include <gtest/gtest.h>

#include "reports/src/components/dist_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// Counts occurrences by searching again one character after each hit.
std::size_t count(const std::string& html, const std::string& text) {
    std::size_t n = 0;
    for (std::size_t at = html.find(text); at != std::string::npos; at = html.find(text, at + 1)) ++n;
    return n;
}

TEST(DistSection, EmptyForms) {
    // No report and an empty report are two different states. The first gives the message alone;
    // the second, below, still draws the six stat cards and says that no exports were removed.
    const std::string absent = html::to_html(render_dist_panel(std::nullopt));
    EXPECT_TRUE(has(absent, "No bundle distribution data available"));
    EXPECT_FALSE(has(absent, "dist-summary"));

    const std::string bare = html::to_html(render_dist_panel(DistReport{}));
    EXPECT_EQ(count(bare, "class=\"card\""), 6U);
    EXPECT_TRUE(has(bare, "<p class=\"muted\">No exports were removed from all analyzed bundles.</p></div></div>"));
    // Without data there are no block headings and no source scope line, so nothing announces an
    // empty list.
    EXPECT_FALSE(has(bare, "<h4>"));
    EXPECT_FALSE(has(bare, "Source scope"));
}

TEST(DistSection, StatsAndLimits) {
    // Both lists get 26 entries, one above the limit of 25, so 25 + 25 = 50 body rows are expected
    // at the end.
    DistReport dist;
    dist.treeShakenExports = 12;
    dist.treeShakenPct = 40;
    dist.deadExports.resize(26);
    dist.candidates.resize(26);
    dist.candidates[0].chunkNames = {"main", "vendor"};
    dist.candidateCounts = {{"verify_first", 2}, {"boot_path_only", 5}};
    const std::string html = html::to_html(render_dist_panel(dist));
    EXPECT_TRUE(has(html, ">12 (40%)</div>"));
    EXPECT_TRUE(has(html, ">0%</div>"));
    EXPECT_TRUE(has(html, "<td>main, vendor</td>"));
    EXPECT_TRUE(has(html, "<td>-</td><td><code>:0</code></td><td>-</td>"));
    // The class counts are shown with boot_path_only first, although it is given second above.
    EXPECT_LT(html.find("boot_path_only"), html.find("verify_first"));
    EXPECT_EQ(count(html, "<tr><td>"), 50U);
}

TEST(DistSection, Golden) {
    // The figures are entered by hand but fit together: 30 source exports less 18 bundled leave
    // 12, which is 40% shaken and 60% covered. In the impacted file, 3 - 1 = 2. Keep them in step
    // when changing one, or the stored page shows sums that do not add up.
    DistReport dist;
    dist.srcDir = "src";
    dist.sourceMapPaths = {"dist/main.js.map"};
    dist.sourceMaps = 1;
    dist.sourceExports = 30;
    dist.bundledExports = 18;
    dist.treeShakenExports = 12;
    dist.treeShakenPct = 40;
    dist.coveragePct = 60;
    dist.analysisLevel = DistAnalysisLevel::Symbol;
    dist.candidateCounts = {{"fake_lazy", 1}};
    dist.impactedFiles = {{.file = "src/<a>.ts", .sourceExports = 3, .bundledExports = 1, .treeShakenExports = 2,
                           .status = "partially-shaken"}};
    dist.deadExports = {{.file = "src/<a>.ts", .line = 4, .name = "unused", .kind = "function"}};
    DistCandidate candidate;
    candidate.file = "src/lazy.ts";
    candidate.line = 9;
    candidate.name = "Panel";
    candidate.candidateClass = DistCandidateClass::FakeLazy;
    candidate.confidence = DistConfidence::High;
    // Two notes, so that the stored page also shows how several notes are put together.
    candidate.notes = {"static import too", "boot chunk"};
    dist.candidates = {candidate};
    testing::expect_golden("dist.html", html::to_html(render_dist_section(dist)));
}

}  // namespace
}  // namespace corv::reports::components
