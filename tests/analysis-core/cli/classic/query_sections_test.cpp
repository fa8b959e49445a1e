// The classic query sections on hand-built scan results: the impact
// section's matching by path and by module key, the similarity section's
// score rounding and JSON shape, and the list literal of matched targets.
#include "cli/classic/query_sections.h"

#include <gtest/gtest.h>

#include <limits>

namespace corv::cli {
namespace {

snapshot::FileAnalysis file(std::string path) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    return record;
}

// Spreads the edges over two contexts, so a section that looked at the first one only would miss
// importers.
analyzer::ScanResults with_edges(std::vector<snapshot::GraphEdge> first, std::vector<snapshot::GraphEdge> second) {
    analyzer::ScanResults scan;
    scan.contexts.resize(2);
    scan.contexts[0].edges = std::move(first);
    scan.contexts[1].edges = std::move(second);
    return scan;
}

TEST(ImpactSection, MatchesPathsAndModuleKeys) {
    // Matched targets keep the order of this list, src/a.ts before lib/a.ts. The importers come
    // out sorted instead: src/b.ts precedes src/z.ts although its edge sits in the second context.
    const std::vector<snapshot::FileAnalysis> files = {file("src/z.ts"), file("src/a.ts"), file("lib/a.ts"),
                                                       file("src/b.ts"), file("src/c.ts")};
    // z imports a by module key, b by path, c imports nothing of it.
    const analyzer::ScanResults scan = with_edges(
        {{"src/z.ts", "src/a:ts", "import"}}, {{"src/b.ts", "lib/a.ts", "import"}, {"src/c.ts", "src/q.ts", "import"}});
    // "a.ts" is the end of two paths, so both become targets. The edge to "src/a:ts" reaches
    // src/a.ts through its module key, where a colon stands in for the dot of the extension, and
    // the edge to src/q.ts matches neither.
    const SectionAnswer text = impact_section("a.ts", scan, files, output::OutputFormat::Human);
    EXPECT_EQ(text.out,
              "Impact analysis for 'a.ts':\nMatched targets: [\"src/a.ts\", \"lib/a.ts\"]\n"
              "Files that import these targets (2):\n  - src/b.ts\n  - src/z.ts\n");
    EXPECT_EQ(text.err, "");
    // A file that exists but has no importers is still an answer: an empty list, not an error.
    EXPECT_EQ(impact_section("src/z.ts", scan, files, output::OutputFormat::Json).out,
              "{\n  \"dependents\": [],\n  \"target\": [\n    \"src/z.ts\"\n  ]\n}\n");
    // An unknown target writes only to `err`, so `out` stays empty for whatever reads it, even in
    // a machine format.
    const SectionAnswer missing = impact_section("src/none.ts", scan, files, output::OutputFormat::Jsonl);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "Target file not found in scan results: src/none.ts\n");
}

TEST(SimilaritySection, ScoresAndShapes) {
    // The first score tells the formats apart: 0.456 is rounded to 0.46 for people and kept whole
    // in JSON. The second is NaN, which JSON cannot express, so it must come out as null. The line
    // appears in neither form.
    const std::vector<query::search::SemanticMatch> candidates = {
        {.line = 3, .symbol = "useAuth", .file = "src/auth.ts", .score = 0.456},
        {.line = std::nullopt,
         .symbol = "odd",
         .file = "src/odd.ts",
         .score = std::numeric_limits<double>::quiet_NaN()},
    };
    EXPECT_EQ(similarity_section("useAut", {candidates[0]}, output::OutputFormat::Human).out,
              "Checking for 'useAut' (similarity > 0.3):\n  - useAuth (src/auth.ts) [score: 0.46]\n");
    EXPECT_EQ(similarity_section("q", candidates, output::OutputFormat::Json).out,
              "[\n  {\n    \"file\": \"src/auth.ts\",\n    \"score\": 0.456,\n    \"symbol\": \"useAuth\"\n  },\n"
              "  {\n    \"file\": \"src/odd.ts\",\n    \"score\": null,\n    \"symbol\": \"odd\"\n  }\n]\n");
    EXPECT_EQ(similarity_section("q", {}, output::OutputFormat::Json).out, "[]\n");
    // Unlike Json, which gives an empty array, Jsonl without matches gives the same kind of plain
    // text as the human form.
    EXPECT_EQ(similarity_section("q", {}, output::OutputFormat::Jsonl).out,
              "Checking for 'q' (similarity > 0.3):\n  No similar components or symbols found.\n");
}

TEST(QuotedListLiteral, EscapesLikeADebugList) {
    EXPECT_EQ(quoted_list_literal({}), "[]");
    EXPECT_EQ(quoted_list_literal({"a \"b\"", "c\\d", "e\nf\x01"}), "[\"a \\\"b\\\"\", \"c\\\\d\", \"e\\nf\\u{1}\"]");
}

}  // namespace
}  // namespace corv::cli
