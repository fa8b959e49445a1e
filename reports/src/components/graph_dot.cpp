/*
 * Writes a graph as DOT text in two styles by appending to a single string. Both drawings share
 * the buffer estimate, the edge writer and the escaping of quoted names; they differ in colours,
 * in node sizing and in whether nodes are grouped into clusters. Edges refer to nodes by the same
 * escaped id the node lines use, which is what joins the two in Graphviz.
 */
#include "reports/src/components/graph_dot.h"

#include <algorithm>
#include <map>
#include <vector>

#include <fmt/format.h>

namespace corv::reports::components {

namespace {

// A rough guess that saves repeated growth, not a limit. For 10 nodes and 20 edges it reserves
// 1000 + 1000 + 512 = 2512 bytes, and longer names simply make the string grow.
std::string reserved_buffer(const GraphData& graph) {
    std::string out;
    out.reserve(graph.nodes.size() * 100 + graph.edges.size() * 50 + 512);
    return out;
}

// Only the exact label "reexport" gets the first style. The styles go between the brackets
// unescaped, so they must be valid DOT attribute lists.
void append_edges(std::string& out, const GraphData& graph, std::string_view reexport_style,
                  std::string_view other_style) {
    for (const auto& [from, to, label] : graph.edges) {
        fmt::format_to(std::back_inserter(out), "  \"{}\" -> \"{}\" [{}];\n", escape_dot(from), escape_dot(to),
                       label == "reexport" ? reexport_style : other_style);
    }
}

}  // namespace

// Works in one pass over the input, so a backslash it adds is never escaped again: a\b"c becomes
// a\\b\"c. Other characters, carriage returns included, pass through unchanged.
std::string escape_dot(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '"') {
            escaped += "\\\"";
        } else if (c == '\n') {
            escaped += "\\n";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string light_dot(const GraphData& graph) {
    std::string out = reserved_buffer(graph);
    out += "digraph corvane {\n"
           "  // Graph attributes\n"
           "  graph [rankdir=TB, splines=true, overlap=false, nodesep=0.5, ranksep=0.8];\n"
           "  node [shape=box, style=\"rounded,filled\", fontname=\"sans-serif\", fontsize=10];\n"
           "  edge [arrowsize=0.7, fontsize=8];\n"
           "\n";
    // The ordered map gives the ascending component order and so a repeatable output. It holds
    // pointers into the graph's own node list, which must not change while they are in use.
    std::map<std::uint64_t, std::vector<const GraphNode*>> clusters;
    for (const GraphNode& node : graph.nodes) clusters[node.component].push_back(&node);
    for (const auto& [component, nodes] : clusters) {
        const bool main = component == graph.main_component_id;
        // Graphviz treats a subgraph as a cluster because its name starts with "cluster", so that
        // prefix has to stay.
        fmt::format_to(std::back_inserter(out), "  subgraph cluster_{} {{\n    {};\n    label=\"Component {}\";\n",
                       component, main ? "style=invis" : "style=dashed, color=\"#888888\"", component);
        for (const GraphNode* node : nodes) {
            // Being detached is tested first and wins over membership of the main component.
            const char* fill = node->detached ? "#d1830f" : main ? "#4f81e1" : "#6c757d";
            // Size grows with lines of code up to a cap. A node of 250 lines gets 0.5 + 0.3 = 0.8
            // wide and 0.48 high; from 600 lines on it stays at 1.5 by 0.9, and an empty file
            // still gets 0.3 by 0.18.
            const float width = std::min(static_cast<float>(node->loc) / 500.0F, 1.2F) + 0.3F;
            const float height = width * 0.6F;
            fmt::format_to(std::back_inserter(out),
                           "    \"{}\" [label=\"{}\\n({} LOC)\", fillcolor=\"{}\", width={:.2f}, height={:.2f}];\n",
                           escape_dot(node->id), escape_dot(node->label), node->loc, fill, width, height);
        }
        out += "  }\n\n";
    }
    out += "  // Edges\n";
    append_edges(out, graph, "color=\"#e67e22\", style=bold", "color=\"#888888\"");
    out += "}\n";
    return out;
}

std::string dark_dot(const GraphData& graph) {
    std::string out = reserved_buffer(graph);
    out += "digraph corvane {\n"
           "  graph [rankdir=TB, splines=true, overlap=false, nodesep=0.5, ranksep=0.8, bgcolor=\"#0f1115\"];\n"
           "  node [shape=box, style=\"rounded,filled\", fontname=\"sans-serif\", fontsize=10, fontcolor=\"#eef2ff\"];\n"
           "  edge [arrowsize=0.7, fontsize=8, fontcolor=\"#aaa\"];\n"
           "\n";
    for (const GraphNode& node : graph.nodes) {
        const char* fill = node.detached                               ? "#d1830f"
                           : node.component == graph.main_component_id ? "#4f81e1"
                                                                       : "#4a5568";
        // No width or height is given here, unlike in the light drawing. The line break before the
        // LOC count is written outside the escaped label, because escaping would double its
        // backslash and show it as text.
        fmt::format_to(std::back_inserter(out), "  \"{}\" [label=\"{}\\n({} LOC)\", fillcolor=\"{}\"];\n",
                       escape_dot(node.id), escape_dot(node.label), node.loc, fill);
    }
    append_edges(out, graph, "color=\"#e67e22\"", "color=\"#666666\"");
    out += "}\n";
    return out;
}

}  // namespace corv::reports::components
