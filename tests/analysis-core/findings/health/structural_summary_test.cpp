// The summary of the structural checks: counts, the top three dead files and
// twin groups (count descending, ties by name), both file labels, and the
// empty summary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/health/structural_summary.h"

namespace corv::analyzer::findings {
namespace {

// Findings built by hand are condensed by summarize_structural_findings, and the tests compare the
// counts and the two top-three lists. Dead exports are counted per file and twins per distinct
// file, then both lists are ranked by count and name. The DeadFileLabel argument changes how a
// dead file is shown, not how it is ranked. sort_counted_names is also tested by itself.
DeadExport dead(std::string file, std::string confidence = "medium") {
    DeadExport entry;
    entry.file = std::move(file);
    entry.symbol = "x";
    entry.confidence = std::move(confidence);
    return entry;
}

// Adds one location per entry, repeats included, so a test can place a twin twice in the same
// file.
ExactTwin twin(std::string name, const std::vector<std::string>& files) {
    ExactTwin found;
    found.name = std::move(name);
    for (const std::string& file : files) {
        TwinLocation location;
        location.file_path = file;
        found.locations.push_back(location);
    }
    return found;
}

StructuralFindings sample() {
    StructuralFindings found;
    // Three blank cycles are enough, because the split into kinds is supplied separately on the
    // next line.
    found.cycles.resize(3);
    found.cycle_kinds = {.breaking = 1, .structural = 2};
    // src/z/b.ts comes before src/a/b.ts and the largest group comes last, so input order cannot
    // pass for the ranking.
    for (const char* file : {"src/z/b.ts", "src/z/b.ts", "src/a/b.ts", "src/a/b.ts", "lib/c.ts", "src/d.ts",
                             "src/e.ts", "src/e.ts", "src/e.ts"}) {
        found.dead.push_back(dead(file));
    }
    found.dead.push_back(dead("src/", "high"));
    found.dead_high = 1;
    // "format" has three locations but two distinct files, so it ties with "load" and "parse" at
    // 2. By name "parse" comes last of these and falls outside the top three.
    found.twins = {twin("parse", {"a.ts", "b.ts"}), twin("format", {"a.ts", "b.ts", "a.ts"}),
                   twin("render", {"a.ts", "b.ts", "c.ts"}), twin("load", {"x.ts", "y.ts"})};
    return found;
}

TEST(StructuralSummary, CountsAndTopEntriesByPath) {
    const StructuralSummary summary = summarize_structural_findings(sample(), DeadFileLabel::path);
    EXPECT_EQ(summary.cycles, 3u);
    EXPECT_EQ(summary.cycle_kinds, (CycleCounts{.breaking = 1, .structural = 2}));
    EXPECT_EQ(summary.dead, 10u);
    EXPECT_EQ(summary.dead_high, 1u);
    EXPECT_EQ(summary.twin_groups, 4u);
    EXPECT_EQ(summary.top_dead_files,
              (std::vector<CountedName>{{"src/e.ts", 3}, {"src/a/b.ts", 2}, {"src/z/b.ts", 2}}));
    // Distinct files per name; ties by name.
    EXPECT_EQ(summary.top_twins, (std::vector<CountedName>{{"render", 3}, {"format", 2}, {"load", 2}}));
}

TEST(StructuralSummary, LastComponentLabelKeepsThePathRanking) {
    const StructuralSummary summary = summarize_structural_findings(sample(), DeadFileLabel::last_component);
    // Both b.ts files remain separate entries of 2, since counting goes by path and the label is
    // applied afterwards. Merged by label they would reach 4 and overtake e.ts.
    EXPECT_EQ(summary.top_dead_files, (std::vector<CountedName>{{"e.ts", 3}, {"b.ts", 2}, {"b.ts", 2}}));
}

TEST(StructuralSummary, NoPlainLastComponentKeepsThePath) {
    StructuralFindings found;
    // A trailing slash, ".." and "." leave no usable file name, so the whole path stands in as the
    // label.
    found.dead = {dead("src/"), dead("a/.."), dead("a/.")};
    const StructuralSummary summary = summarize_structural_findings(found, DeadFileLabel::last_component);
    EXPECT_EQ(summary.top_dead_files, (std::vector<CountedName>{{"a/.", 1}, {"a/..", 1}, {"src/", 1}}));
}

TEST(StructuralSummary, Empty) {
    EXPECT_EQ(summarize_structural_findings({}, DeadFileLabel::path), StructuralSummary{});
}

TEST(CountedNames, CountDescendingThenName) {
    // Among the names with count 2, "a" sorts before "ab" because a prefix comes first, and both
    // come before "b".
    std::vector<CountedName> names = {{"b", 2}, {"a", 2}, {"c", 5}, {"ab", 2}};
    sort_counted_names(names);
    EXPECT_EQ(names, (std::vector<CountedName>{{"c", 5}, {"a", 2}, {"ab", 2}, {"b", 2}}));
}

}  // namespace
}  // namespace corv::analyzer::findings
