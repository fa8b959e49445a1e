// The impact walk and its two printed forms on hand-built import graphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/dependents/direct_importers.h"
#include "findings/impact/impact.h"
#include "findings/impact/impact_render.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// Edges point from importer to imported file, and analyze_impact walks them backwards from a
// target to find everything that depends on it. Consumers at depth 1 are direct and deeper ones
// transitive, each with the import label and the chain that led to it. The graphs hold edges but
// no file entries, so the walk works from edges alone; find_snapshot_file is tested on file
// entries instead. The render tests print the same results as text and JSON.
struct Edge {
    std::string from;
    std::string to;
    std::string label = "import";
};

snapshot::Snapshot graph(const std::vector<Edge>& edges) {
    snapshot::Snapshot snapshot;
    for (const Edge& edge : edges) snapshot.edges.push_back({edge.from, edge.to, edge.label});
    return snapshot;
}

// Puts file, depth and import label in one string, such as "c.ts@1:dynamic", so that the order of
// the walk is compared too.
std::vector<std::string> listed(const std::vector<ImpactEntry>& entries) {
    std::vector<std::string> out;
    for (const ImpactEntry& e : entries) out.push_back(e.file + "@" + std::to_string(e.depth) + ":" + e.import_type);
    return out;
}

TEST(Impact, BreadthFirstOncePerFile) {
    // x is reached at depth 2 through b and at depth 3 through c -> d.
    const snapshot::Snapshot snapshot = graph({{"./b.ts", "a.ts"}, {"c.ts", "a.ts", "dynamic"}, {"d.ts", "c.ts"},
                                               {"x.ts", "b.ts"}, {"x.ts", "d.ts"}, {"b.ts", "a.ts", "reexport"}});
    const ImpactResult result = analyze_impact(snapshot, "a.ts", std::nullopt);
    // "./b.ts" and "b.ts" are the same file. It has two edges to a.ts, and the first one decides
    // the label: "import", not "reexport".
    EXPECT_EQ(listed(result.direct_consumers), (std::vector<std::string>{"b.ts@1:import", "c.ts@1:dynamic"}));
    EXPECT_EQ(listed(result.transitive_consumers), (std::vector<std::string>{"d.ts@2:import", "x.ts@2:import"}));
    // The chain runs from the target to the consumer, both ends included, along the shortest
    // route.
    EXPECT_EQ(result.transitive_consumers[1].chain, (std::vector<std::string>{"a.ts", "b.ts", "x.ts"}));
    EXPECT_EQ(result.total_affected, 4u);
    EXPECT_EQ(result.max_depth, 2u);
}

TEST(Impact, CyclesAndDepthLimit) {
    const snapshot::Snapshot cycle = graph({{"a.ts", "b.ts"}, {"b.ts", "a.ts"}});
    const ImpactResult around = analyze_impact(cycle, "a.ts", std::nullopt);
    // The walk returns to a.ts from b.ts, but the target counts as visited and is not its own
    // consumer. This also ends the walk, although no depth limit is set.
    EXPECT_EQ(listed(around.direct_consumers), (std::vector<std::string>{"b.ts@1:import"}));
    EXPECT_EQ(around.max_depth, 1u);

    const snapshot::Snapshot chain = graph({{"b.ts", "a.ts"}, {"c.ts", "b.ts"}});
    // A limit of 1 keeps b.ts and stops before c.ts; a limit of 0 finds nothing, unlike nullopt,
    // which sets no limit.
    EXPECT_TRUE(analyze_impact(chain, "a.ts", 1).transitive_consumers.empty());
    EXPECT_EQ(analyze_impact(chain, "a.ts", 0).total_affected, 0u);
}

TEST(Impact, AbsoluteTargetUnderARoot) {
    snapshot::Snapshot snapshot = graph({{"src/b.ts", "src/a.ts"}});
    // The root is taken off for matching the edges, which hold relative paths, while the result
    // keeps the target as it was asked for.
    snapshot.metadata.roots = {"/w/repo"};
    const ImpactResult result = analyze_impact(snapshot, "/w/repo/src/a.ts", std::nullopt);
    EXPECT_EQ(result.total_affected, 1u);
    EXPECT_EQ(result.target, "/w/repo/src/a.ts");
}

TEST(Impact, TargetLookupNamesWholePaths) {
    snapshot::Snapshot snapshot;
    snapshot.files = {new_file_analysis("src/beta.ts"), new_file_analysis("packages/p/src/nope.ts")};
    snapshot.metadata.roots = {"/w/repo"};
    // The lookup returns a pointer, null when nothing matches. A plain path, one with "./" and an
    // absolute one under a root all name the same entry.
    EXPECT_EQ(find_snapshot_file(snapshot, "src/beta.ts")->path, "src/beta.ts");
    EXPECT_EQ(find_snapshot_file(snapshot, "./src/beta.ts")->path, "src/beta.ts");
    EXPECT_EQ(find_snapshot_file(snapshot, "/w/repo/src/beta.ts")->path, "src/beta.ts");
    // A path that only ends another file's path names nothing.
    EXPECT_EQ(find_snapshot_file(snapshot, "beta.ts"), nullptr);
    // "src/nope.ts" is the tail of packages/p/src/nope.ts, and even a match on whole components is
    // refused unless it covers the full path.
    EXPECT_EQ(find_snapshot_file(snapshot, "src/nope.ts"), nullptr);
}

TEST(ImpactRender, TextAndJson) {
    const snapshot::Snapshot snapshot = graph({{"b.ts", "a.ts"}, {"c.ts", "b.ts"}, {"d.ts", "c.ts"}});
    const ImpactResult result = analyze_impact(snapshot, "a.ts", std::nullopt);
    // Direct consumers print without a depth, since it is 1 for them; transitive ones carry
    // theirs. The closing line sums up 1 direct and 2 transitive files.
    EXPECT_EQ(format_impact_text(result),
              "Impact analysis for: a.ts\n\nDirect consumers (1 files):\n  b.ts (import)\n\n"
              "Transitive impact (2 files):\n  [depth 2] c.ts (import)\n  [depth 3] d.ts (import)\n\n"
              "[!] Removing this file would affect 3 files (max depth: 3)\n");
    // The text prints no chains: a walk that leaves them out prints the same.
    const ImpactResult unchained = analyze_impact(snapshot, "a.ts", std::nullopt, ImpactChains::left_out);
    EXPECT_EQ(format_impact_text(unchained), format_impact_text(result));
    // Leaving chains out empties this member only: the entries, depths and labels are still there,
    // as the equal text shows.
    EXPECT_TRUE(unchained.transitive_consumers.back().chain.empty());
    // d.ts imports c.ts but nothing imports d.ts, so it has no consumers. The text then replaces
    // both sections with one line, while the JSON keeps its empty arrays and sets the flag to
    // true.
    const ImpactResult none = analyze_impact(snapshot, "d.ts", std::nullopt);
    EXPECT_EQ(format_impact_text(none), "Impact analysis for: d.ts\n\n[OK] No files depend on this file. Safe to remove.\n");
    EXPECT_EQ(render_impact_json(none),
              "{\n  \"target\": \"d.ts\",\n  \"direct_consumers\": [],\n  \"transitive_consumers\": [],\n"
              "  \"total_affected\": 0,\n  \"max_depth\": 0,\n  \"safe_to_delete\": true\n}");
    // With one consumer the chain is just target and consumer, and the flag turns false. The JSON
    // ends without a newline.
    EXPECT_EQ(render_impact_json(analyze_impact(snapshot, "c.ts", std::nullopt)),
              "{\n  \"target\": \"c.ts\",\n  \"direct_consumers\": [\n    {\n      \"file\": \"d.ts\",\n"
              "      \"depth\": 1,\n      \"import_type\": \"import\",\n      \"chain\": [\n        \"c.ts\",\n"
              "        \"d.ts\"\n      ]\n    }\n  ],\n  \"transitive_consumers\": [],\n  \"total_affected\": 1,\n"
              "  \"max_depth\": 1,\n  \"safe_to_delete\": false\n}");
}

}  // namespace
}  // namespace corv::analyzer::findings
