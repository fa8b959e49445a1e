// The layout map's text report and JSON array on hand-built findings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/layoutmap/renderer.h"

namespace corv::findings::layoutmap {
namespace {

// Findings made by hand are rendered as a text report and as a JSON array, and the exact output is
// compared. z and other build the items: z-index entries sit in a.css and the remaining kinds in
// b/c.scss, so the file shows which helper made an item. The text report groups by kind and ranks
// the z-index layers through the ordering that sort_layout_by_zindex is tested for. The JSON keeps
// the input order.
LayoutItem z(std::string selector, std::int32_t value, std::uint64_t line) {
    return {LayoutKind::z_index, "a.css", line, std::move(selector), value, ""};
}
// The z-index is fixed at 0, and the position matters for sticky items only.
LayoutItem other(LayoutKind kind, std::string selector, std::uint64_t line, std::string position = "") {
    return {kind, "b/c.scss", line, std::move(selector), 0, std::move(position)};
}

// The kinds are interleaved so that grouping shows. Two items share the value 50, one value is
// wider than its column and one is negative.
const std::vector<LayoutItem> kMixed = {
    z(".low", 1, 2),          other(LayoutKind::sticky, "header", 3, "sticky"), z(".top", 10000000, 4),
    z(".first", 50, 5),       other(LayoutKind::grid, ".grid", 6),              z(".second", 50, 7),
    other(LayoutKind::flex, ".row", 8), other(LayoutKind::sticky, "nav", 9, "fixed"), z(".neg", -3, 10),
};

TEST(LayoutRender, FullTextReport) {
    // Values are right-aligned to six characters, and 10000000 simply runs over without being cut.
    // The position is padded the same way, hence two spaces before "fixed". Both items at 50 keep
    // their input order.
    EXPECT_EQ(render_layout_text(kMixed, {}),
              "\nZ-INDEX LAYERS (sorted by z-index):\n"
              "  z-index: 10000000  .top  (a.css:4)\n"
              "  z-index:     50  .first  (a.css:5)\n"
              "  z-index:     50  .second  (a.css:7)\n"
              "  z-index:      1  .low  (a.css:2)\n"
              "  z-index:     -3  .neg  (a.css:10)\n"
              "\nSTICKY/FIXED ELEMENTS:\n"
              "  header sticky  (b/c.scss:3)\n"
              "  nav  fixed  (b/c.scss:9)\n"
              "\nCSS GRID CONTAINERS:\n"
              "  .grid  (b/c.scss:6)\n"
              "\nFLEX CONTAINERS:\n"
              "  .row  (b/c.scss:8)\n"
              "\nTotal: 5 z-index, 2 sticky/fixed, 1 grid, 1 flex\n");
}

TEST(LayoutRender, OnlySectionsOfTheChosenKind) {
    std::vector<LayoutItem> grid = {other(LayoutKind::grid, ".g", 1)};
    // Sections without items are left out, but the total line still names all four kinds.
    EXPECT_EQ(render_layout_text(grid, {.grid_only = true}),
              "\nCSS GRID CONTAINERS:\n  .g  (b/c.scss:1)\n\nTotal: 0 z-index, 0 sticky/fixed, 1 grid, 0 flex\n");
    // With no findings a single message replaces the sections and the total line.
    EXPECT_EQ(render_layout_text({}, {}), "\nNo CSS layout findings detected.\n\n");
}

TEST(LayoutRender, ControlBytesAreShownEscaped) {
    // The selector holds a raw escape byte that a terminal would take as the start of a colour
    // code. It is printed as the four visible characters \x1b instead.
    std::vector<LayoutItem> items = {other(LayoutKind::flex, ".a\x1b[31m", 1)};
    EXPECT_EQ(render_layout_text(items, {}),
              "\nFLEX CONTAINERS:\n  .a\\x1b[31m  (b/c.scss:1)\n\nTotal: 0 z-index, 0 sticky/fixed, 0 grid, 1 flex\n");
}

TEST(LayoutRender, SortIsStableAndCountsOthersAsZero) {
    // The returned pointers refer to the items passed in, so that vector must outlive the sorted
    // list.
    std::vector<const LayoutItem*> sorted = sort_layout_by_zindex(kMixed);
    std::vector<std::string> order;
    for (const LayoutItem* item : sorted) order.push_back(item->selector);
    // Items without a z-index rank as 0, which puts them after .low (1) and before .neg (-3), in
    // their input order.
    EXPECT_EQ(order, (std::vector<std::string>{".top", ".first", ".second", ".low", "header", ".grid", ".row", "nav",
                                               ".neg"}));
}

TEST(LayoutRender, Json) {
    // One item per shape: a z-index item has a "z_index" member, a sticky one a "position", and a
    // flex one neither. The quote in the second selector must come out escaped, and the empty
    // selector is still written.
    std::vector<LayoutItem> items = {z(".modal", 9999, 2), other(LayoutKind::sticky, "h\"x", 3, "fixed"),
                                     other(LayoutKind::flex, "", 4)};
    EXPECT_EQ(render_layout_json(items),
              "[\n  {\n    \"type\": \"z_index\",\n    \"file\": \"a.css\",\n    \"line\": 2,\n"
              "    \"selector\": \".modal\",\n    \"z_index\": 9999\n  },\n"
              "  {\n    \"type\": \"sticky\",\n    \"file\": \"b/c.scss\",\n    \"line\": 3,\n"
              "    \"selector\": \"h\\\"x\",\n    \"position\": \"fixed\"\n  },\n"
              "  {\n    \"type\": \"flex\",\n    \"file\": \"b/c.scss\",\n    \"line\": 4,\n"
              "    \"selector\": \"\"\n  }\n]\n");
    // An empty list prints as a bare pair of brackets on one line, still ending with a newline.
    EXPECT_EQ(render_layout_json({}), "[]\n");
}

}  // namespace
}  // namespace corv::findings::layoutmap
