// The Graph tab: warning, container and data script; the DOT texts and
// their escaping; JSON in the script that no path can break out of.
#include <gtest/gtest.h>

#include "reports/src/components/graph_dot.h"
#include "reports/src/components/graph_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// The label is copied from id before id is moved; in the other order it would take a moved-from
// string. The position is fixed at values with an exact binary form, so they print without
// rounding digits.
GraphNode node(std::string id, std::uint64_t loc, std::uint64_t component, bool detached = false) {
    GraphNode made;
    made.label = id;
    made.id = std::move(id);
    made.loc = loc;
    made.component = component;
    made.detached = detached;
    made.x = 1.5F;
    made.y = -2.25F;
    return made;
}

TEST(GraphDot, EscapesBackslashQuoteAndLineFeedInThatOrder) {
    // The input holds a backslash, a quote and a line feed, which become two backslashes,
    // backslash-quote and backslash-n. Backslashes have to be escaped first, or those added for
    // the quote and the line feed would be doubled again.
    EXPECT_EQ(escape_dot("a\\\"b\nc"), "a\\\\\\\"b\\nc");
}

TEST(GraphDot, NodeSizesFollowLinesOfCode) {
    GraphData graph;
    // The expected widths fit 0.30 + lines / 500: 0 gives 0.30, 250 gives 0.80 and 600 gives 1.50.
    // The height is 0.6 of the width, so 0.80 goes with 0.48.
    graph.nodes = {node("zero.ts", 0, 0), node("mid.ts", 250, 0), node("big.ts", 600, 0), node("huge.ts", 9000, 0)};
    const std::string dot = light_dot(graph);
    EXPECT_NE(dot.find("\"zero.ts\" [label=\"zero.ts\\n(0 LOC)\", fillcolor=\"#4f81e1\", width=0.30, height=0.18];"),
              std::string::npos);
    EXPECT_NE(dot.find("width=0.80, height=0.48"), std::string::npos);
    EXPECT_NE(dot.find("\"big.ts\" [label=\"big.ts\\n(600 LOC)\", fillcolor=\"#4f81e1\", width=1.50, height=0.90]"),
              std::string::npos);
}

TEST(GraphDot, EmptyGraph) {
    // Compares the full text, so that the header and the closing brace are pinned even without
    // nodes. The dark form adds a background and font colours and has no comment lines.
    const GraphData graph;
    EXPECT_EQ(light_dot(graph),
              "digraph corvane {\n  // Graph attributes\n"
              "  graph [rankdir=TB, splines=true, overlap=false, nodesep=0.5, ranksep=0.8];\n"
              "  node [shape=box, style=\"rounded,filled\", fontname=\"sans-serif\", fontsize=10];\n"
              "  edge [arrowsize=0.7, fontsize=8];\n\n  // Edges\n}\n");
    EXPECT_EQ(dark_dot(graph),
              "digraph corvane {\n"
              "  graph [rankdir=TB, splines=true, overlap=false, nodesep=0.5, ranksep=0.8, bgcolor=\"#0f1115\"];\n"
              "  node [shape=box, style=\"rounded,filled\", fontname=\"sans-serif\", fontsize=10, fontcolor=\"#eef2ff\"];\n"
              "  edge [arrowsize=0.7, fontsize=8, fontcolor=\"#aaa\"];\n\n}\n");
}

// The nodes come in the component order 1, 0, 7, so sorted output cannot be an accident of the
// input. Components 1 and 7 have no record in graph.components. The two edges join the same pair
// in opposite directions with different kinds.
GraphData small_graph() {
    GraphData graph;
    graph.nodes = {node("src/b.ts", 10, 1), node("src/a.ts", 120, 0, true), node("lib/\"q\".ts", 5, 7)};
    graph.edges = {{"src/a.ts", "src/b.ts", "import"}, {"src/b.ts", "src/a.ts", "reexport"}};
    GraphComponent main;
    main.id = 0;
    main.size = 2;
    main.edges = 2;
    main.nodes = {"src/a.ts", "src/b.ts"};
    main.sample = "src/a.ts";
    main.loc_sum = 130;
    graph.components = {main};
    graph.main_component_id = 0;
    graph.total_nodes = 3;
    graph.total_edges = 2;
    return graph;
}

TEST(GraphDot, ClustersInAscendingComponentIdAndDetachedFill) {
    const std::string dot = light_dot(small_graph());
    // The main component gets an invisible frame and component 1 a dashed one. Cluster 7 appears
    // although just its node mentions it.
    const std::size_t c0 = dot.find("subgraph cluster_0 {\n    style=invis;");
    const std::size_t c1 = dot.find("subgraph cluster_1 {\n    style=dashed, color=\"#888888\";");
    const std::size_t c7 = dot.find("subgraph cluster_7 {");
    ASSERT_NE(c0, std::string::npos);
    EXPECT_LT(c0, c1);
    EXPECT_LT(c1, c7);
    // A detached node takes its own fill colour in place of the usual #4f81e1.
    EXPECT_NE(dot.find("\"src/a.ts\" [label=\"src/a.ts\\n(120 LOC)\", fillcolor=\"#d1830f\""), std::string::npos);
    EXPECT_NE(dot.find("\"lib/\\\"q\\\".ts\""), std::string::npos);
    // A re-export is drawn bold and coloured, while the import edge has a plain grey line in the
    // dark form.
    EXPECT_NE(dot.find("  \"src/b.ts\" -> \"src/a.ts\" [color=\"#e67e22\", style=bold];\n"), std::string::npos);
    EXPECT_NE(dark_dot(small_graph()).find("  \"src/a.ts\" -> \"src/b.ts\" [color=\"#666666\"];\n"), std::string::npos);
}

TEST(GraphSection, WarningContainerAndScript) {
    // With neither a graph nor a warning the container stays empty; a warning alone adds its
    // escaped text and still no script.
    ReportSection section;
    EXPECT_EQ(html::to_html(render_graph_section(section, "graph-")), "<div class=\"content-container\"></div>");
    section.graph_warning = "too <big>";
    EXPECT_EQ(html::to_html(render_graph_section(section, "graph-")),
              "<div class=\"content-container\"><div class=\"graph-empty\">too &lt;big&gt;</div></div>");
}

TEST(GraphSection, NoPathEndsTheScript) {
    ReportSection section;
    // Script end tags go into the root and a node id, and angle brackets into the truncation
    // reason, since these texts all end up inside the script element.
    section.root = "/r</script><script>alert(1)</script>";
    section.graph = small_graph();
    section.graph->nodes[0].id = "src/</script>.ts";
    section.graph->truncation_reason = "cut <here>";
    const std::string html = html::to_html(render_graph_section(section, "graph-x"));
    EXPECT_EQ(html.find("</script>"), html.rfind("</script>"));  // only the element's own end tag
    EXPECT_NE(html.find("\\u003c/script\\u003e"), std::string::npos);
    // Pins the end of the data as well: the truncation reason is the last field, followed by the
    // closing of the object and of the call around it.
    EXPECT_NE(html.find(",\"truncation_reason\":\"cut \\u003chere\\u003e\"}\n});"), std::string::npos);
}

TEST(GraphSection, Golden) {
    // Sets a link base and uses an id made of the prefix and a suffix, so the stored page covers
    // the container and the data script with both filled in.
    ReportSection section;
    section.root = "/w";
    section.open_base = "http://127.0.0.1:5075";
    section.graph = small_graph();
    testing::expect_golden("graph.html", html::to_html(render_graph_section(section, "graph-_w")));
}

}  // namespace
}  // namespace corv::reports::components
