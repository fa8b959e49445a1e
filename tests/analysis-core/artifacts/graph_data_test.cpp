// The report's graph data: components, layout, truncation and counts.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "artifacts/graph_data.h"

namespace corv::analyzer {
namespace {

// Feeds small sets of file records and edges to the graph builder and checks the nodes, components
// and totals that come back. Records and edge ends together supply the node names, which are
// sorted before anything is indexed, so the tests can address nodes by position. Connected nodes
// share a component, and a file without edges forms its own. Further cases cover the limits,
// repeated input and a large unsorted list.
snapshot::FileAnalysis file(std::string path) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    return record;
}

snapshot::GraphEdge edge(std::string from, std::string to) {
    snapshot::GraphEdge record;
    record.from = std::move(from);
    record.to = std::move(to);
    record.label = "import";
    return record;
}

TEST(GraphData, FilesWithoutEdgesAreSingleComponents) {
    // The records come in as c, a, b, but nodes and components come out in path order: a.ts,
    // src/b.ts, src/c.ts. Only the first component is the main one; the others are marked
    // detached.
    const auto graph = build_graph_data({file("src/c.ts"), file("a.ts"), file("src/b.ts")}, {}, {{"a.ts", 7}}, {}, {},
                                        kDefaultGraphMaxNodes, kDefaultGraphMaxEdges);
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->components.size(), 3U);
    EXPECT_EQ(graph->main_component_id, 1U);
    EXPECT_EQ(graph->components[0].sample, "a.ts");
    EXPECT_EQ(graph->components[0].loc_sum, 7U);
    EXPECT_EQ(graph->components[2].sample, "src/c.ts");
    EXPECT_FALSE(graph->components[0].detached);
    EXPECT_TRUE(graph->components[1].detached);
    EXPECT_EQ(graph->nodes[0].label, "a.ts");
    // The label is the last part of the path, so src/b.ts shows as b.ts.
    EXPECT_EQ(graph->nodes[1].label, "b.ts");
    EXPECT_TRUE(graph->nodes[2].detached);
    for (const auto& component : graph->components) EXPECT_EQ(component.isolated_count, 1U);
    // A one-member component: radius 190, angle 0, jitter -12.
    EXPECT_FLOAT_EQ(graph->nodes[0].x, 178.0F);
    // At angle 0 the sine is 0, so the radius adds nothing to y and just the offset of 12 remains.
    EXPECT_FLOAT_EQ(graph->nodes[0].y, 12.0F);
    // The second component is laid out the same way, 1200 further right.
    EXPECT_FLOAT_EQ(graph->nodes[1].x, 1200.0F + 178.0F);
    EXPECT_FALSE(graph->truncated);
    EXPECT_FALSE(graph->truncation_reason);
}

TEST(GraphData, NodeLimitCutsNodesAndTheirEdges) {
    // Capturing has to begin before the build, because the warning is written to stderr during
    // that call.
    testing::internal::CaptureStderr();
    const auto graph = build_graph_data({file("b"), file("a"), file("c")}, {edge("a", "c"), edge("a", "b")}, {}, {},
                                        {}, 2, 100);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Graph truncated: showing 2 of 3 nodes, 2 of 2 edges\n");
    ASSERT_TRUE(graph);
    ASSERT_EQ(graph->nodes.size(), 2U);
    // Sorting comes before the cut, so a and b stay and c goes, taking the edge from a to c with
    // it. The warning still counts that edge among the 2 shown.
    EXPECT_EQ(graph->edges, (std::vector<reports::GraphEdgeTriple>{{"a", "b", "import"}}));
    EXPECT_EQ(graph->truncation_reason, "Graph exceeds limits: 3 nodes (limit: 2), 2 edges (limit: 100)");
}

TEST(GraphData, RepeatedEdgesCountTwiceButLinkOnce) {
    // The repeated a to b edge counts twice in both the total and its component, and the repeated
    // "a" in the frontend list counts twice as well. "zzz" matches no node and adds nothing.
    const auto graph = build_graph_data({}, {edge("a", "b"), edge("a", "b"), edge("", "x")}, {}, {"a", "a", "zzz"},
                                        {"b"}, kDefaultGraphMaxNodes, kDefaultGraphMaxEdges);
    ASSERT_TRUE(graph);
    EXPECT_EQ(graph->total_edges, 3U);
    ASSERT_EQ(graph->components.size(), 2U);
    EXPECT_EQ(graph->components[0].edges, 2U);
    EXPECT_EQ(graph->components[0].tauri_frontend, 2U);
    EXPECT_EQ(graph->components[0].tauri_backend, 1U);
    EXPECT_EQ(graph->nodes[0].degree, 1U);
    // With neither files nor edges there is no graph at all, rather than an empty one.
    EXPECT_FALSE(build_graph_data({}, {}, {}, {}, {}, 1, 1));
}

TEST(GraphData, RecordPathsAndEdgeEndsAreOneSortedListOfNames) {
    // Unsorted and repeated records, an empty record path, ends with and without a record.
    const auto graph = build_graph_data({file("d"), file(""), file("b"), file("d")},
                                        {edge("a", "b"), edge("d", "c"), edge("", "e")}, {}, {}, {},
                                        kDefaultGraphMaxNodes, kDefaultGraphMaxEdges);
    ASSERT_TRUE(graph);
    std::vector<std::string> ids;
    for (const auto& node : graph->nodes) ids.push_back(node.id);
    // The two records for d give one node; a, c and e exist only as edge ends, and the empty path
    // is kept as a name that sorts first.
    EXPECT_EQ(ids, (std::vector<std::string>{"", "a", "b", "c", "d", "e"}));
    ASSERT_EQ(graph->components.size(), 3U);
    for (const auto& component : graph->components) EXPECT_EQ(component.edges, 1U);
}

TEST(GraphData, ManyRecordsOutOfOrderOnlyBetweenRunsAreSorted) {
    // Two runs of records, each in order, the later paths first: the runs
    // are as long as a block of the parallel order check, so only their
    // seam shows the disorder. The nodes still come in byte order.
    std::vector<snapshot::FileAnalysis> files;
    // Counting down puts the src/1 paths first. The four-digit padding makes byte order agree with
    // number order inside a run, so the one disorder is src/1/f1023.ts followed by src/0/f0000.ts.
    for (int run = 1; run >= 0; --run) {
        for (int i = 0; i < 1024; ++i) files.push_back(file(fmt::format("src/{}/f{:04}.ts", run, i)));
    }
    const auto graph = build_graph_data(files, {edge("src/0/f0000.ts", "src/1/f0000.ts")}, {}, {}, {},
                                        kDefaultGraphMaxNodes, kDefaultGraphMaxEdges);
    ASSERT_TRUE(graph);
    // This holds only while the default node limit is at least 2048.
    ASSERT_EQ(graph->nodes.size(), 2048U);
    EXPECT_TRUE(std::is_sorted(graph->nodes.begin(), graph->nodes.end(),
                               [](const auto& a, const auto& b) { return a.id < b.id; }));
    EXPECT_EQ(graph->nodes.front().degree, 1U);
    // After sorting, index 1024 is src/1/f0000.ts, the first path of the second run, so the edge's
    // two ends are found at their sorted places and not at their input positions.
    EXPECT_EQ(graph->nodes[1024].degree, 1U);
}

}  // namespace
}  // namespace corv::analyzer
