#include "reports/src/components/tree_section.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/number_text.h"

namespace corv::reports::components {

namespace {

constexpr std::array<std::string_view, 25> code_extensions{
    "c", "h", "rs", "ts", "js", "py", "go", "rb", "kt", "cs", "ex", "hs", "tsx",
    "jsx", "vue", "cpp", "hpp", "php", "clj", "exs", "elm", "java", "swift", "scala", "svelte",
};

bool is_code_file(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    return std::find(code_extensions.begin(), code_extensions.end(), extension) != code_extensions.end();
}

struct Totals {
    std::uint64_t files = 0;
    std::uint64_t lines = 0;
};

void add_file_totals(const TreeNode& node, Totals& totals) {
    if (node.children.empty()) {
        ++totals.files;
        totals.lines += node.loc;
        return;
    }
    for (const TreeNode& child : node.children) add_file_totals(child, totals);
}

html::Element icon_span(std::string class_name, Icon which, int size) {
    html::Element span = html::element("span", std::move(class_name));
    span.add(icon(which, {.size = size}));
    return span;
}

struct RowContext {
    std::size_t depth;
    bool last;
    std::string prefix;
    std::uint64_t largest_top;
};

html::Element render_tree_node(const TreeNode& node, const RowContext& context) {
    const bool directory = !node.children.empty();
    std::string connector;
    std::string child_prefix;
    if (context.depth > 0) {
        connector = context.prefix + (context.last ? "\u2514\u2500 " : "\u251C\u2500 ");
        child_prefix = context.prefix + (context.last ? "   " : "\u2502  ");
    }

    html::Element left = html::element("div", "tree-left");
    left.add(text_element("span", "tree-connector", connector));
    if (directory) {
        left.add(icon_span("tree-chevron", Icon::caret_right, 14)).add(icon_span("tree-icon", Icon::folder_open, 16));
    } else {
        left.add(icon_span("tree-icon", is_code_file(node.path) ? Icon::file_code : Icon::file, 16));
    }
    left.add(text_element("span", "tree-path", node.path));

    const double share = std::min(
        100.0, static_cast<double>(node.loc) / static_cast<double>(context.largest_top) * 100.0);
    html::Element fill = html::element("div", "tree-loc-fill");
    fill.attr("style", "width: " + html::shortest_fixed(share) + "%");
    html::Element bar = html::element("div", "tree-loc-bar");
    bar.add(std::move(fill));
    html::Element right = html::element("div", "tree-right");
    right.add(std::move(bar)).add(text_element("span", "tree-loc", std::to_string(node.loc) + " LOC"));

    html::Element row = html::element("div", directory ? "tree-row tree-row-dir" : "tree-row");
    row.add(std::move(left)).add(std::move(right));
    html::Element made = html::element("div", "tree-node");
    made.add(std::move(row));
    if (directory) {
        html::Element children = html::element("div", "tree-children");
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            children.add(render_tree_node(
                node.children[i], {context.depth + 1, i + 1 == node.children.size(), child_prefix, context.largest_top}));
        }
        made.add(std::move(children));
    }
    return made;
}

html::Element tree_button(const char* title, Icon which) {
    html::Element button = html::element("button", "tree-btn");
    button.attr("title", title).add(icon(which, {.size = 16}));
    return button;
}

}  // namespace

html::Element render_file_tree(const std::string& scope_slug, const std::optional<std::vector<TreeNode>>& tree) {
    static const std::vector<TreeNode> no_nodes;
    const std::vector<TreeNode>& nodes = tree ? *tree : no_nodes;
    Totals totals;
    std::uint64_t largest_top = 1;
    for (const TreeNode& node : nodes) {
        add_file_totals(node, totals);
        largest_top = std::max(largest_top, node.loc);
    }

    html::Element controls = html::element("div", "tree-controls");
    controls.add(tree_button("Expand all", Icon::arrows_out)).add(tree_button("Collapse all", Icon::arrows_in));
    html::Element header = html::element("div", "tree-header");
    header.fixed("<h3>Analyzed files </h3>")
        .add(text_element("span", "tree-stats",
                          std::to_string(totals.files) + " files \u00B7 " + html::abbreviated_count(totals.lines) + " LOC")
                 .attr("title", "Only code files corvane can analyze (JS/TS, Python, Rust, Go, etc.) are shown"))
        .add(std::move(controls))
        .add(html::element("input", "tree-filter").attr("type", "text").attr("placeholder", "Filter by path..."));

    html::Element container = html::element("div", "tree-container");
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        container.add(render_tree_node(nodes[i], {0, i + 1 == nodes.size(), "", largest_top}));
    }
    html::Element panel = html::element("div", "tree-panel");
    panel.attr("data-tab-scope", scope_slug).attr("data-tab-name", "tree");
    panel.add(std::move(header)).add(std::move(container));
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
