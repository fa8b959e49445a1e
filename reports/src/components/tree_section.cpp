/*
 * Turns a tree of analysed files into a panel with totals, two buttons, a filter box and nested
 * rows. A first pass over the tree sums up files and lines and finds the largest top-level node,
 * which sets the scale of the bars. A second, recursive pass writes the rows straight to a markup
 * writer. In both passes a node without children counts as a file and any other node as a
 * directory.
 */
#include "reports/src/components/tree_section.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "discover/file_classifiers.h"
#include "reports/src/components/controls.h"
#include "reports/src/components/icons.h"
#include "reports/src/components/content_frame.h"
#include "reports/src/html/markup_writer.h"
#include "reports/src/html/number_text.h"

namespace corv::reports::components {

namespace {

// Compared exactly, so "TS" does not match "ts". The search is linear and needs no particular
// order.
constexpr std::array<std::string_view, 25> code_extensions{
    "c", "h", "rs", "ts", "js", "py", "go", "rb", "kt", "cs", "ex", "hs", "tsx",
    "jsx", "vue", "cpp", "hpp", "php", "clj", "exs", "elm", "java", "swift", "scala", "svelte",
};

bool is_code_file(std::string_view path) {
    const std::size_t dot = path.rfind('.');
    // The last dot decides: "a.test.tsx" gives "tsx". Without a dot the whole path is compared, so
    // "Makefile" is not a code file.
    const std::string_view extension = dot == std::string_view::npos ? path : path.substr(dot + 1);
    return std::find(code_extensions.begin(), code_extensions.end(), extension) != code_extensions.end();
}

struct Totals {
    std::uint64_t files = 0;
    std::uint64_t lines = 0;
};

// Only leaves are added. A directory with files of 30 and 70 lines adds 2 files and 100 lines,
// whatever its own loc says, so nothing is counted twice.
void add_file_totals(const TreeNode& node, Totals& totals) {
    if (node.children.empty()) {
        ++totals.files;
        totals.lines += node.loc;
        return;
    }
    for (const TreeNode& child : node.children) add_file_totals(child, totals);
}

html::Markup icon_span(Icon which, int size, const char* class_name) {
    return html::markup(
        [&](html::Writer& out) { out.open("span", class_name).element(icon(which, {.size = size})).close(); });
}

// Writes the rows of a tree walk: a repository has tens of thousands. The
// icons are written once and copied into each row.
struct TreeRows {
    // The caller supplies the first three members, and the icons come from their initialisers. One
    // object is passed by reference through the whole recursion, so the levels share `prefix`, and
    // each call must leave it as it found it.
    html::Writer& out;
    std::uint64_t largest_top;
    std::string prefix;  // the connector columns of the rows above, grown and cut back during the walk
    html::Markup chevron = icon_span(Icon::caret_right, 14, "tree-chevron");
    html::Markup folder = icon_span(Icon::folder_open, 16, "tree-icon");
    html::Markup code_file = icon_span(Icon::file_code, 16, "tree-icon");
    html::Markup plain_file = icon_span(Icon::file, 16, "tree-icon");
};

void write_tree_node(TreeRows& rows, const TreeNode& node, std::size_t depth, bool last) {
    const bool directory = !node.children.empty();
    html::Writer& out = rows.out;
    out.open("div", "tree-node");
    // Hide Tests hides a test file's row like every other test row.
    if (!directory && analyzer::is_test_path(node.path)) out.attr("data-is-test", "true");
    out.open("div", directory ? "tree-row tree-row-dir" : "tree-row");
    out.open("div", "tree-left").open("span", "tree-connector");
    // Top-level rows have no connector. Below a depth 1 node that is not the last of its siblings,
    // a last child at depth 2 shows the inherited bar column and then its own corner.
    if (depth > 0) out.text(rows.prefix).text(last ? "\u2514\u2500 " : "\u251C\u2500 ");
    out.close();
    if (directory) {
        out.markup(rows.chevron).markup(rows.folder);
    } else {
        out.markup(is_code_file(node.path) ? rows.code_file : rows.plain_file);
    }
    out.text_element("span", "tree-path", node.path).close();

    // With a largest top-level node of 200 lines, a node of 50 gets 25 percent. The divisor is at
    // least 1, and the cap holds for a nested node with more lines than any top-level one.
    const double share =
        std::min(100.0, static_cast<double>(node.loc) / static_cast<double>(rows.largest_top) * 100.0);
    out.open("div", "tree-right").open("div", "tree-loc-bar");
    out.open("div", "tree-loc-fill").attr("style", "width: " + html::shortest_fixed(share) + "%").close().close();
    out.open("span", "tree-loc").number(node.loc).text(" LOC").close();
    // Closes the right half and the row, but not the tree-node div, so that the children are
    // nested inside it.
    out.close().close();
    if (directory) {
        out.open("div", "tree-children");
        // The size is kept in bytes because the two column texts differ in length: the bar
        // character takes three bytes in UTF-8, a space one.
        const std::size_t kept = rows.prefix.size();
        if (depth > 0) rows.prefix += last ? "   " : "\u2502  ";
        for (std::size_t i = 0; i < node.children.size(); ++i) {
            write_tree_node(rows, node.children[i], depth + 1, i + 1 == node.children.size());
        }
        rows.prefix.resize(kept);
        out.close();
    }
    out.close();
}

html::Element tree_button(const char* title, Icon which) {
    html::Element button = html::element("button", "tree-btn");
    button.attr("title", title).add(icon(which, {.size = 16}));
    return button;
}

}  // namespace

html::Element render_file_tree(const std::string& scope_slug, const std::optional<std::vector<TreeNode>>& tree) {
    static const std::vector<TreeNode> no_nodes;
    // A missing tree and an empty one render alike, with zero files and an empty container.
    const std::vector<TreeNode>& nodes = tree ? *tree : no_nodes;
    Totals totals;
    // Starts at 1 so that a tree with no lines does not divide by zero.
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
    container.add(html::markup([&](html::Writer& out) {
        TreeRows rows{out, largest_top, ""};
        for (std::size_t i = 0; i < nodes.size(); ++i) write_tree_node(rows, nodes[i], 0, i + 1 == nodes.size());
    }));
    html::Element panel = html::element("div", "tree-panel");
    panel.attr("data-tab-scope", scope_slug).attr("data-tab-name", "tree");
    panel.add(std::move(header)).add(std::move(container));
    return content_frame(std::move(panel));
}

}  // namespace corv::reports::components
