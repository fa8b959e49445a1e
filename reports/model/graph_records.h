// The report's structure records: the import graph prepared for the graph
// view (nodes with preset positions, edges, connected components) and the
// directory tree with line counts. Their builders live with the analysis.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "findings/report_rules.h"

namespace corv::reports {

// The positions must be finite. A NaN or infinite x or y makes the read-back copy of the whole
// graph give up, and a node holding a NaN is not even equal to itself.
struct GraphNode {
    static constexpr std::string_view record_name = "GraphNode";
    std::string id;
    std::string label;
    std::uint64_t loc = 0;
    float x = 0.0F;
    float y = 0.0F;
    std::uint64_t component = 0;
    std::uint64_t degree = 0;
    bool detached = false;
    bool operator==(const GraphNode&) const = default;
};
template <class V>
void describe(V& v, GraphNode& r) {
    v("id", r.id, rules::required);
    v("label", r.label, rules::required);
    v("loc", r.loc, rules::required);
    v("x", r.x, rules::required);
    v("y", r.y, rules::required);
    v("component", r.component, rules::required);
    v("degree", r.degree, rules::required);
    v("detached", r.detached, rules::required);
}

// One import edge: [importing file, imported file, edge label].
using GraphEdgeTriple = std::tuple<std::string, std::string, std::string>;

// The counts and sums are stored numbers, not computed from nodes, so code that adds or removes a
// node must update them as well.
struct GraphComponent {
    static constexpr std::string_view record_name = "GraphComponent";
    std::uint64_t id = 0;
    std::uint64_t size = 0;
    std::uint64_t edges = 0;
    std::vector<std::string> nodes;
    std::uint64_t isolated_count = 0;
    std::string sample;
    std::uint64_t loc_sum = 0;
    bool detached = false;
    std::uint64_t tauri_frontend = 0;
    std::uint64_t tauri_backend = 0;
    bool operator==(const GraphComponent&) const = default;
};
template <class V>
void describe(V& v, GraphComponent& r) {
    v("id", r.id, rules::required);
    v("size", r.size, rules::required);
    v("edges", r.edges, rules::required);
    v("nodes", r.nodes, rules::required);
    v("isolated_count", r.isolated_count, rules::required);
    v("sample", r.sample, rules::required);
    v("loc_sum", r.loc_sum, rules::required);
    v("detached", r.detached, rules::required);
    v("tauri_frontend", r.tauri_frontend, rules::required);
    v("tauri_backend", r.tauri_backend, rules::required);
}

// Component ids are plain numbers with no cross-check here, so whoever fills the graph must keep
// those in nodes, components and main_component_id in step.
struct GraphData {
    static constexpr std::string_view record_name = "GraphData";
    std::vector<GraphNode> nodes;
    std::vector<GraphEdgeTriple> edges;
    std::vector<GraphComponent> components;
    std::uint64_t main_component_id = 0;
    bool truncated = false;
    std::uint64_t total_nodes = 0;
    std::uint64_t total_edges = 0;
    std::optional<std::string> truncation_reason;  // present exactly when truncated
    bool operator==(const GraphData&) const = default;
};
template <class V>
void describe(V& v, GraphData& r) {
    v("nodes", r.nodes, rules::required);
    v("edges", r.edges, rules::required);
    v("components", r.components, rules::required);
    v("main_component_id", r.main_component_id, rules::required);
    // This flag and the two totals may be missing from the JSON being read; they then keep their
    // initial values, false and 0.
    v("truncated", r.truncated, rules::defaulted);
    v("total_nodes", r.total_nodes, rules::defaulted);
    v("total_edges", r.total_edges, rules::defaulted);
    v("truncation_reason", r.truncation_reason, rules::nullable);
}

// A directory with 10 lines of its own and children of 20 and 5 has a loc of 35. Adding up loc
// over all nodes would therefore count lines repeatedly; the root alone holds the total.
struct TreeNode {
    static constexpr std::string_view record_name = "TreeNode";
    std::string path;
    std::uint64_t loc = 0;  // own lines plus those of every child
    // The type may contain a vector of itself because std::vector accepts an incomplete element
    // type. Each level opens two JSON containers, the object and this array: with the root at
    // depth 0, its children are copied at depth 2 and theirs at depth 4. A very deep tree can thus
    // reach json::max_nesting_depth, and the read-back copy then gives up.
    std::vector<TreeNode> children;
    bool operator==(const TreeNode&) const = default;
};
template <class V>
void describe(V& v, TreeNode& r) {
    v("path", r.path, rules::required);
    v("loc", r.loc, rules::required);
    v("children", r.children, rules::defaulted);
}

}  // namespace corv::reports
