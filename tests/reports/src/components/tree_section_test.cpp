// The Tree tab: totals, bar widths against the largest top-level node,
// connectors, icons by extension, and one golden.
#include <gtest/gtest.h>

#include "reports/src/components/tree_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// Builds small trees with file() and dir(), renders them, and reads the rows back out of the HTML
// text with two scanners, texts_of_class and widths. Both return values in page order, so the
// expected lists follow a depth-first walk in which a parent comes before its children. Totals,
// bar widths and connectors are thus checked by position.
TreeNode file(std::string path, std::uint64_t loc) { return TreeNode{std::move(path), loc, {}}; }
// The line count is given by the caller and not summed from the children, which lets a test build
// a directory smaller than its content.
TreeNode dir(std::string path, std::uint64_t loc, std::vector<TreeNode> children) {
    return TreeNode{std::move(path), loc, std::move(children)};
}

// The text after each start tag of the class, up to the next tag; the
// rows are written as markup, so they are read back from the text.
std::vector<std::string> texts_of_class(const std::string& html, const std::string& class_name) {
    std::vector<std::string> texts;
    // The closing quote is part of the marker, so the whole class attribute must match; searching
    // for "tree-row" would not find "tree-row tree-row-dir".
    const std::string marker = "class=\"" + class_name + "\"";
    for (std::size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at)) {
        // Moves past the tag before the next search, otherwise the same marker would be found
        // forever.
        at = html.find('>', at) + 1;
        // The text is empty if another tag follows at once. It is still added, so the size of the
        // result equals the number of matching elements.
        texts.push_back(html.substr(at, html.find('<', at) - at));
    }
    return texts;
}

// Collects the style value of each bar. The marker requires style to follow class directly, so a
// change in attribute order would yield an empty list.
std::vector<std::string> widths(const std::string& html) {
    std::vector<std::string> made;
    const std::string marker = "class=\"tree-loc-fill\" style=\"";
    for (std::size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at)) {
        at += marker.size();
        made.push_back(html.substr(at, html.find('"', at) - at));
    }
    return made;
}

TEST(FileTree, EmptyTree) {
    const std::string view = html::to_html(render_file_tree("s", std::nullopt));
    // An absent tree still prints zero totals and keeps its container, empty.
    EXPECT_EQ(texts_of_class(view, "tree-stats"), std::vector<std::string>{"0 files \u00B7 0 LOC"});
    EXPECT_NE(view.find("<div class=\"tree-container\"></div>"), std::string::npos);
}

TEST(FileTree, WidthsConnectorsAndTotals) {
    // The four files are a.ts, x.ts, y.ts and the empty directory tools. Bars are measured against
    // src, the largest top-level node with 300 lines: 200 gives 66.67%, 60 gives 20% and 40 gives
    // 13.33%, although the parent of the last two holds only 100.
    const std::vector<TreeNode> tree{
        dir("src", 300, {file("src/a.ts", 200), dir("src/lib", 100, {file("src/lib/x.ts", 60), file("src/lib/y.ts", 40)})}),
        dir("tools", 0, {}),
    };
    const std::string view = html::to_html(render_file_tree("s", tree));
    EXPECT_EQ(texts_of_class(view, "tree-stats"), std::vector<std::string>{"4 files \u00B7 300 LOC"});
    EXPECT_EQ(widths(view), (std::vector<std::string>{"width: 100%", "width: 66.66666666666666%",
                                                     "width: 33.33333333333333%", "width: 20%",
                                                     "width: 13.333333333333334%", "width: 0%"}));
    // Top-level rows have no connector. src/lib is the last child of src, so its own children are
    // indented with spaces instead of a vertical bar.
    EXPECT_EQ(texts_of_class(view, "tree-connector"),
              (std::vector<std::string>{"", "\u251C\u2500 ", "\u2514\u2500 ", "   \u251C\u2500 ", "   \u2514\u2500 ", ""}));
    // An empty directory is a file row; a directory row has a chevron.
    EXPECT_EQ(texts_of_class(view, "tree-row tree-row-dir").size(), 2U);
}

TEST(FileTree, NestedBarsCapAtAHundredAndDeepConnectorsCarryTheBar) {
    // The nested file has 500 lines against a top-level maximum of 10, which would be 5000%
    // without the cap. Rows come out as a, a/b, a/b/big.ts, a/c.ts, hence index 2 below. Since
    // a/c.ts still follows a/b, the connector of big.ts starts with a vertical bar.
    const std::vector<TreeNode> tree{
        dir("a", 10, {dir("a/b", 10, {file("a/b/big.ts", 500)}), file("a/c.ts", 1)}),
    };
    const std::string view = html::to_html(render_file_tree("s", tree));
    EXPECT_EQ(widths(view)[2], "width: 100%");
    EXPECT_EQ(texts_of_class(view, "tree-connector")[2], "\u2502  \u2514\u2500 ");
}

TEST(FileTree, Golden) {
    // Mixes an upper-case extension, a .htm file and a name with markup characters, so the golden
    // records the icon chosen for each and the escaping of the name.
    const std::vector<TreeNode> tree{
        dir("src", 300, {file("src/app.tsx", 200), file("src/Main.RS", 50), file("src/q<&>.htm", 50)}),
    };
    testing::expect_golden("tree.html", html::to_html(render_file_tree("_w", tree)));
}

}  // namespace
}  // namespace corv::reports::components
