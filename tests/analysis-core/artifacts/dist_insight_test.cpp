// The bundle-distribution insight: its severity and sentence, and which
// report section receives it with the bundle data.
#include <gtest/gtest.h>

#include <filesystem>

#include "artifacts/dist_insight.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using reports::DistAnalysisLevel;
using reports::DistReport;

// Checks the text and severity of the bundle insight, then which report section receives it. The
// parameterised cases turn a row of figures into a report and compare the whole resulting
// sentence. The fixture creates real directories and attaches a report to sections rooted at
// various depths, looking at which one gains the data and the insight. The last test examines the
// path score on its own, with paths given as plain strings.
struct InsightCase {
    std::string name;
    std::uint64_t shaken_pct;
    std::uint64_t shaken_exports;
    std::string severity;
    std::string message;
};

// Coverage is the complement of the shaken share, so 39 gives the 61% in the expected text; the
// share must not exceed 100, as the subtraction is unsigned. Source maps stay at 3 and impacted
// files at 2, which leaves the two shaken figures as the only inputs that vary between cases.
DistReport report_of(const InsightCase& c) {
    DistReport dist;
    dist.coveragePct = 100 - c.shaken_pct;
    dist.sourceMaps = 3;
    dist.treeShakenPct = c.shaken_pct;
    dist.treeShakenExports = c.shaken_exports;
    dist.impactedFiles.resize(2);
    dist.analysisLevel = DistAnalysisLevel::Symbol;
    return dist;
}

// The rows sit on both sides of the 40 percent boundary. At 40 the severity is high with or
// without shaken exports; at 39 it is medium with 5 exports and low with none. The wording depends
// on the export count alone, so rows one and three share their second clause despite differing
// severities.
const std::vector<InsightCase> kInsightCases = {
    {"NothingShakenIsLow", 39, 0, "low",
     "Bundle coverage is 61% across 3 source map(s); every exported symbol from this scope makes it into at least "
     "one bundle."},
    {"SomeShakenIsMedium", 39, 5, "medium",
     "Bundle coverage is 61% across 3 source map(s). 5 export(s) are fully tree-shaken out of the bundle surface "
     "across 2 impacted file(s) using symbol-level matching."},
    {"FortyPercentIsHighWhateverTheExports", 40, 0, "high",
     "Bundle coverage is 60% across 3 source map(s); every exported symbol from this scope makes it into at least "
     "one bundle."},
    {"FortyPercentWithExportsIsHigh", 40, 7, "high",
     "Bundle coverage is 60% across 3 source map(s). 7 export(s) are fully tree-shaken out of the bundle surface "
     "across 2 impacted file(s) using symbol-level matching."},
};

class BundleInsight : public ::testing::TestWithParam<InsightCase> {};

TEST_P(BundleInsight, SeverityAndMessage) {
    const reports::AiInsight insight = bundle_distribution_insight(report_of(GetParam()));
    EXPECT_EQ(insight.title, "Bundle Distribution");
    EXPECT_EQ(insight.severity, GetParam().severity);
    EXPECT_EQ(insight.message, GetParam().message);
}

// The name field becomes part of the test's name, so it must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BundleInsight, ::testing::ValuesIn(kInsightCases),
                         [](const auto& info) { return info.param.name; });

class AttachDist : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir_.path() / "repo/web/src");
        fs::create_directories(dir_.path() / "other");
    }
    std::string at(const std::string& relative) const { return (dir_.path() / relative).string(); }
    // Starts with one unrelated insight, so a test can tell an insertion at the front from one at
    // the back, and a section left alone still has exactly one.
    static reports::ReportSection section(const std::string& root) {
        reports::ReportSection s;
        s.root = root;
        s.insights = {{"Huge files detected", "medium", "m"}};
        return s;
    }
    DistReport dist(const std::string& src_dir) const {
        DistReport d;
        d.srcDir = src_dir;
        d.coveragePct = 90;
        return d;
    }

    testing::TempDir dir_;
};

TEST_F(AttachDist, DeeperEnclosingRootWins) {
    // Both roots enclose the source directory. The deeper one stands first, so a rule that just
    // took the last enclosing section would fail here.
    std::vector<reports::ReportSection> sections{section(at("repo/web")), section(at("repo"))};
    attach_dist_report(sections, dist(at("repo/web/src")));
    ASSERT_TRUE(sections[0].dist);
    EXPECT_EQ(sections[0].insights.front().title, "Bundle Distribution");
    EXPECT_EQ(sections[0].insights.size(), 2U);
    EXPECT_FALSE(sections[1].dist);
    EXPECT_EQ(sections[1].insights.size(), 1U);
}

TEST_F(AttachDist, SameDirectoryThroughAnotherSpellingBeatsEveryOther) {
    // The first root resolves to the source directory itself, though its text differs. It wins
    // over the enclosing parent even though that parent comes later in the list.
    std::vector<reports::ReportSection> sections{section(at("repo/web/src/../src")), section(at("repo/web"))};
    attach_dist_report(sections, dist(at("repo/web/src")));
    EXPECT_TRUE(sections[0].dist);
    EXPECT_FALSE(sections[1].dist);
}

// Equal roots leave only the position to decide, and the second section wins.
TEST_F(AttachDist, TieGoesToTheLaterSection) {
    std::vector<reports::ReportSection> sections{section(at("repo")), section(at("repo"))};
    attach_dist_report(sections, dist(at("repo/web/src")));
    EXPECT_FALSE(sections[0].dist);
    EXPECT_TRUE(sections[1].dist);
}

TEST_F(AttachDist, UnrelatedSourceGoesToTheFirstSection) {
    std::vector<reports::ReportSection> sections{section(at("repo")), section(at("other"))};
    // This path lies under neither root. With no match the choice falls to the first section, the
    // opposite end from the one a tie picks.
    attach_dist_report(sections, dist(at("elsewhere/src")));
    EXPECT_TRUE(sections[0].dist);
    EXPECT_FALSE(sections[1].dist);
}

TEST_F(AttachDist, ExistingInsightIsKeptButDataReplaced) {
    reports::ReportSection held = section(at("repo"));
    // An insight with the same title is already in front. Attaching adds no second one and keeps
    // the text "earlier", so the count stays at 2, while the section's report is replaced: its
    // source directory changes from "old" to the new path.
    held.insights.insert(held.insights.begin(), {"Bundle Distribution", "low", "earlier"});
    held.dist = dist("old");
    std::vector<reports::ReportSection> sections{held};
    attach_dist_report(sections, dist(at("repo")));
    ASSERT_EQ(sections[0].insights.size(), 2U);
    EXPECT_EQ(sections[0].insights[0].message, "earlier");
    EXPECT_EQ(sections[0].dist->srcDir, at("repo"));
}

// An empty list still ends up holding the report: a section is created with the source directory
// as its root, zero analysed files and the bundle insight alone.
TEST_F(AttachDist, NoSectionsAddsOneForTheSource) {
    std::vector<reports::ReportSection> sections;
    attach_dist_report(sections, dist("web/src"));
    ASSERT_EQ(sections.size(), 1U);
    EXPECT_EQ(sections[0].root, "web/src");
    ASSERT_EQ(sections[0].insights.size(), 1U);
    EXPECT_EQ(sections[0].insights[0].title, "Bundle Distribution");
    EXPECT_EQ(sections[0].dist, dist("web/src"));
    EXPECT_EQ(sections[0].files_analyzed, 0U);
}

// The second number counts the components of the shorter path, whichever argument holds it: "/",
// "nonexistent-i29" and "a" make 3. The first number equals the middle argument in both calls.
TEST(DistScopeScore, CountsTheEnclosingPathsComponents) {
    EXPECT_EQ(dist_scope_score("/nonexistent-i29/a/b/c", 2, "/nonexistent-i29/a"),
              (std::pair<std::size_t, std::uint64_t>{2, 3}));
    EXPECT_EQ(dist_scope_score("/nonexistent-i29/a", 0, "/nonexistent-i29/a/b"),
              (std::pair<std::size_t, std::uint64_t>{0, 3}));
    // Containment goes by whole components: "ab" begins with the letters of "a" but is not inside
    // it, so there is no score.
    EXPECT_FALSE(dist_scope_score("/nonexistent-i29/a", 0, "/nonexistent-i29/ab"));
}

}  // namespace
}  // namespace corv::analyzer
