// The prism score: surface kinds, overlap, the five axes, the band edges,
// and the report's JSON and Markdown.
#include "findings/prism/prism_score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

// Checks how file paths are sorted into surface kinds, and how the facts of several task framings
// become overlap figures, five axis scores, a total and a band. Tests build facts through a helper
// with a clean cache scope, score them, and look up single axes by name. The final test covers the
// rendered JSON and Markdown. The table type here feeds the path cases, each pairing a path with
// the kind expected for it.
struct KindCase {
    std::string path;
    std::string kind;
};

class SurfaceKind : public ::testing::TestWithParam<KindCase> {};

// Order matters where a path fits several rules: src/tests/readme.md is a test because of its
// directory, although its extension would make it docs.
TEST_P(SurfaceKind, FirstRuleWins) { EXPECT_EQ(prism_surface_kind(GetParam().path), GetParam().kind); }

// The rows also show that case is ignored, as in guide.MD and Public, that CHANGELOG needs no
// extension, and that a docs directory outweighs a .ts file name.
INSTANTIATE_TEST_SUITE_P(Cases, SurfaceKind,
                         ::testing::Values(KindCase{"src/tests/readme.md", "test"}, KindCase{"a/b_test.rs", "test"},
                                           KindCase{"x.spec.ts", "test"}, KindCase{"docs/guide.MD", "docs"},
                                           KindCase{"CHANGELOG", "docs"}, KindCase{"site/docs/a.ts", "docs"},
                                           KindCase{"Public/index.html", "product_surface"},
                                           KindCase{"release.sh", "product_surface"}, KindCase{"src/a.ts", "code"}));

// Members not named here keep their defaults. The clean scope matters, since the default one
// counts as a drift signal and would raise that score.
PrismPackFacts clean(std::vector<std::string> files) {
    return {.touched_files = std::move(files), .cache_scope = "clean"};
}

// Returns a reference into the report, so the report must be a named object that outlives the use.
// A misspelled axis name throws and fails the test instead of comparing against some other axis.
const PrismAxis& axis(const PrismReport& report, std::string_view name) {
    for (const PrismAxis& a : report.axes) {
        if (a.axis == name) return a;
    }
    throw std::runtime_error("no axis");
}

TEST(PrismScore, IdenticalAndEmptyFramings) {
    const PrismReport same =
        score_prism("/p", {"a", "b"}, {clean({"x.ts", "y.ts", "x.ts"}), clean({"y.ts", "x.ts"})}, 8);
    EXPECT_EQ(same.overlap.union_files, 2u);
    EXPECT_EQ(same.overlap.shared_files_all_tasks, 2u);
    EXPECT_EQ(same.overlap.average_pairwise_jaccard, 1.0);
    EXPECT_EQ(axis(same, "drift_risk").score, 0);

    const PrismReport empty = score_prism("/p", {"a", "b"}, {clean({}), clean({})}, 8);
    EXPECT_EQ(empty.overlap.union_files, 0u);
    // Two empty sets would give 0/0; they count as identical, which keeps drift at 0.
    EXPECT_EQ(empty.overlap.average_pairwise_jaccard, 1.0);
    EXPECT_EQ(axis(empty, "drift_risk").score, 0);
    EXPECT_EQ(axis(empty, "spread").score, 0);
    EXPECT_EQ(empty.total_score, 0);
    EXPECT_EQ(empty.band_action, "abort");

    // No slices at all: cache scope "unknown" gives the drift bump.
    const PrismReport unknown = score_prism("/p", {"a", "b"}, {PrismPackFacts{}, clean({})}, 8);
    EXPECT_EQ(axis(unknown, "drift_risk").score, 1);
    EXPECT_EQ(axis(unknown, "drift_risk").evidence.back(), "stale or dirty cache signal: true");
}

TEST(PrismScore, ThreeFramingsAverageThreePairs) {
    // J(1,2) = 1/3, J(1,3) = 0, J(2,3) = 1/2 -> 0.2777... -> 0.278.
    const PrismReport report =
        score_prism("/p", {"a", "b", "c"}, {clean({"x", "y"}), clean({"y", "z"}), clean({"z"})}, 8);
    EXPECT_EQ(report.overlap.union_files, 3u);
    // The file y is in the first two framings and z in the last two, but none is in all three.
    EXPECT_EQ(report.overlap.shared_files_all_tasks, 0u);
    EXPECT_DOUBLE_EQ(report.overlap.average_pairwise_jaccard, 0.278);
    EXPECT_EQ(axis(report, "drift_risk").score, 2);
    EXPECT_EQ(axis(report, "drift_risk").evidence.front(), "average pairwise file overlap: 0.278");
}

TEST(PrismScore, LimitBoundsListsAndClosureEvidence) {
    PrismPackFacts facts = clean({"c.ts", "b.ts", "a.ts"});
    facts.verification_gates = {"g1", "g2", "g3"};
    facts.likely_tests = {"t1", "t2"};
    // A limit of 0 acts as 1, so each list keeps one entry. The file kept is a.ts although it was
    // given last, so the files are ordered before the cut.
    const PrismReport report = score_prism("/p", {"a", "b"}, {facts, facts}, 0);
    EXPECT_EQ(report.task_summaries[0].top_files, (std::vector<std::string>{"a.ts"}));
    EXPECT_EQ(report.task_summaries[0].verification_gates, (std::vector<std::string>{"g1"}));
    EXPECT_EQ(axis(report, "closure_evidence").score, 1);  // one gate and one test
    // The three .ts paths give code; closure_evidence is added on account of the gates and tests.
    EXPECT_EQ(report.task_summaries[0].surface_kinds, (std::vector<std::string>{"closure_evidence", "code"}));
}

TEST(PrismScore, CentralFilesAndAuthorities) {
    PrismPackFacts one = clean({"src/cli/main.rs", "docs/x.md"});
    one.authority_labels = {"repo_verified"};
    PrismPackFacts two = clean({"src/cli/main.rs"});
    two.authority_labels = {"repo_verified"};
    const PrismReport report = score_prism("/p", {"a", "b"}, {one, two}, 8);
    EXPECT_EQ(axis(report, "runtime_centrality").score, 2);
    EXPECT_EQ(axis(report, "runtime_centrality").evidence[0], "runtime signals: 0; central files: 2");
    EXPECT_EQ(axis(report, "authority_diversity").score, 0);  // a single label scores nothing
    EXPECT_EQ(axis(report, "spread").score, 1);               // code and docs
}

TEST(PrismScore, FullMarksAndBandEdges) {
    // spread 3 (five kinds), runtime 3 (four central files), authority 3
    // (five labels), drift 3 (disjoint sets), closure 3 (six gates).
    PrismPackFacts full = clean(
        {"src/cli/a.rs", "src/cli/b.rs", "src/cli/c.rs", "src/cli/d.rs", "docs/x.md", "public/i.html", "tests/t.rs"});
    full.runtime_signal_count = 1;
    full.memory_entry_count = 1;
    full.authority_labels = {"repo_verified", "corvane_derived", "sorrel_operator", "sorrel_agent", "sorrel_failure"};
    full.verification_gates = {"g1", "g2", "g3", "g4", "g5", "g6"};
    // The second framing shares no file with the first, which gives drift its full 3. Five axes at
    // 3 points each make 15, the highest total.
    const PrismReport top = score_prism("/p", {"a", "b"}, {full, clean({"other"})}, 8);
    EXPECT_EQ(top.total_score, 15);
    EXPECT_EQ(top.band, "13..15: canonical doctrine entry plus regression contract");
    EXPECT_EQ(top.band_action, "doctrine");
    // Each band is tried at its edges, so moving a threshold by one fails a row: 4 and 5, 8 and 9,
    // 12 and 13.
    for (const auto& [total, action] : std::vector<std::pair<unsigned, std::string>>{
             {0, "abort"}, {4, "abort"}, {5, "memo"}, {8, "memo"}, {9, "pass"}, {12, "pass"}, {13, "doctrine"}}) {
        EXPECT_EQ(prism_band(total).action, action) << total;
    }
    EXPECT_EQ(prism_band(5).band, "5..8: local note or Corvane tag");
    EXPECT_EQ(prism_band(9).recommendation, "Create a context-corpus entry and run quillon if product truth is split.");
}

TEST(PrismScore, JsonAndMarkdown) {
    PrismPackFacts one = clean({"src/a.ts", "src/b.ts"});
    one.memory_entry_count = 3;
    one.low_lexical_memory_count = 2;
    // The second framing is empty while the first has two files, so this report covers an overlap
    // of 0 out of 2.
    const PrismReport report = score_prism("/proj", {"ui", "ok"}, {one, clean({})}, 8);
    const std::string json = render_prism_report_json(report, json::Style::pretty);
    EXPECT_TRUE(render_prism_report_json(report, json::Style::compact)
                    .starts_with("{\"schema_version\":\"corvane.prism.v1.1\",\"project_root\":\"/proj\",\"tasks\":[\"ui\",\"ok\"],"));
    EXPECT_TRUE(json.starts_with("{\n  \"schema_version\": \"corvane.prism.v1.1\",\n  \"project_root\": \"/proj\",\n"));
    std::size_t at = 0;
    for (const char* name :
         {"\"spread\"", "\"runtime_centrality\"", "\"authority_diversity\"", "\"drift_risk\"", "\"closure_evidence\"",
          "\"task_summaries\"", "\"overlap\"", "\"recommendation\"", "\"band_action\""}) {
        // Each search starts at the previous hit, so a key that comes too early in the text is not
        // found. That checks the order of the keys without comparing the whole document. The
        // quotes keep a name from matching inside a longer one.
        const std::size_t found = json.find(name, at);
        // Has to stop the test here, since npos must not become the next starting point.
        ASSERT_NE(found, std::string::npos) << name;
        at = found;
    }
    // The Markdown is compared whole with a stored file, so any change in its wording or layout
    // needs that file updated too.
    EXPECT_EQ(render_prism_score_markdown(report), testing::read_golden("prism_score.md"));
}

}  // namespace
}  // namespace corv::analyzer::findings
