// The Twins tab: summary, row order, canonical text, barrel tables and the
// data script.
#include <gtest/gtest.h>

#include "reports/src/components/twins_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// Renders the Twins tab from records built by parrot() and twin() and looks for fragments with
// has(); the data script is compared as an exact string. The same exact twins reach the page
// twice, as escaped HTML rows and as JSON inside a script, and the two need different escaping. An
// id suffix runs through both outputs, and most tests leave it empty.
bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// The line is always 0, which lets a test check that zero is printed as a number and not left
// blank.
DeadParrot parrot(std::string file, std::string name, bool is_test = false) {
    return DeadParrot{.name = std::move(name), .kind = "function", .file_path = std::move(file), .line = 0,
                      .import_count = 0, .is_test = is_test};
}

// Every location gets the same line, kind and import count, so rows of one twin differ only in
// file and canonical flag. The list is taken by value, which allows the loop to move the paths out
// of it.
ExactTwin twin(std::string name, std::vector<std::pair<std::string, bool>> files) {
    ExactTwin made;
    made.name = std::move(name);
    for (auto& [file, canonical] : files) {
        made.locations.push_back({.file_path = std::move(file), .line = 12, .kind = "function", .import_count = 3,
                                  .is_canonical = canonical, .signature_fingerprint = std::nullopt});
    }
    return made;
}

std::string panel(const TwinsData& twins) { return html::to_html(render_twins_panel(twins, "")); }

TEST(TwinsSection, AbsentAndEmpty) {
    // Absent data gives a message and no sections at all, unlike the empty record below, which
    // keeps its sections with zero counts and a text for each.
    const std::string absent = html::to_html(render_twins_panel(std::nullopt, ""));
    EXPECT_TRUE(has(absent, "Twins analysis not available"));
    EXPECT_FALSE(has(absent, "twins-section"));

    const std::string empty = panel(TwinsData{});
    EXPECT_TRUE(has(empty, "0 dead parrots, 0 exact twins, 0 barrel issues"));
    EXPECT_TRUE(has(empty, " Dead Parrots (0 symbols)"));
    EXPECT_TRUE(has(empty, "<div id=\"twins-exact-content\" class=\"twins-section-content\" style=\"display: none;\">"
                           "<p class=\"muted\">No exact twins found - all symbol names are unique!</p></div>"));
    EXPECT_TRUE(has(empty, "No barrel chaos detected - clean module structure!"));
    // With no twins to draw, neither the data script nor the graph container is written.
    EXPECT_FALSE(has(empty, "<script"));
    EXPECT_FALSE(has(empty, "twins-graph-container"));
}

TEST(TwinsSection, RowOrderCanonicalAndSummary) {
    TwinsData twins;
    // Expected order is by file path in byte order: Src/x.ts comes first because capitals sort
    // before small letters, then lib/y.ts, then src/a before src/a/b.ts, as a prefix sorts first.
    // The two symbols of lib/y.ts appear as b1, b2.
    twins.dead_parrots = {parrot("lib/y.ts", "b1"), parrot("Src/x.ts", "a"), parrot("lib/y.ts", "b2", true),
                          parrot("src/a/b.ts", "c"), parrot("src/a", "d")};
    // The first twin has no canonical location, so its cell reads None. The second has two: the
    // cell names the first, c.ts, while the star also appears on d.ts.
    twins.exact_twins = {twin("format", {{"a.ts", false}, {"b.ts", false}}),
                         twin("parse", {{"c.ts", true}, {"d.ts", true}})};
    // Barrel issues are summed over their kinds: one missing barrel and two inconsistent paths
    // make the 3 in the summary.
    twins.barrel_chaos.missing_barrels.resize(1);
    twins.barrel_chaos.inconsistent_paths.resize(2);
    const std::string html = panel(twins);
    EXPECT_TRUE(has(html, "5 dead parrots, 2 exact twins, 3 barrel issues"));
    std::vector<std::size_t> at;
    for (const char* symbol : {"<code>a</code>", "<code>b1</code>", "<code>b2</code>", "<code>d</code>",
                               "<code>c</code>"}) {
        at.push_back(html.find(symbol));
        // Needed before the order check: npos is the largest value, so a missing last symbol would
        // still look sorted.
        ASSERT_NE(at.back(), std::string::npos) << symbol;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
    EXPECT_TRUE(has(html, "<tr data-is-test=\"true\"><td class=\"file-cell\"><code>lib/y.ts</code>"));
    EXPECT_TRUE(has(html, "<td class=\"line-cell\">0</td>"));
    EXPECT_TRUE(has(html, "<td class=\"canonical-cell\"><code>None</code></td>"));
    EXPECT_TRUE(has(html, "<td class=\"canonical-cell\"><code>c.ts</code></td>"));
    EXPECT_TRUE(has(html, "<code>d.ts:12</code> (function) - 3 imports \u2b50</li>"));
    // The closing tag directly after "imports" proves that a location without the flag gets no
    // star.
    EXPECT_TRUE(has(html, "<code>a.ts:12</code> (function) - 3 imports</li>"));
}

TEST(TwinsSection, BarrelChaosTexts) {
    BarrelChaos barrels;
    // One chain and one inconsistent path give the 2 in the heading. No missing barrel is set, so
    // that sub-table must be left out along with its title.
    barrels.deep_chains = {{.symbol = "x", .chain = {"a.ts", "b.ts", "index.ts"}, .depth = 2}};
    // The canonical path is also listed among the alternatives, and each alternative is printed
    // with its own import count.
    barrels.inconsistent_paths = {{.symbol = "x", .canonical_path = "./x", .alternative_paths = {{"./x", 3},
                                                                                                  {"../lib/x", 1}}}};
    const std::string html = html::to_html(render_barrel_chaos(barrels, ""));
    EXPECT_TRUE(has(html, " Barrel Chaos (2 issues)"));
    EXPECT_FALSE(has(html, "Missing Barrels"));
    EXPECT_TRUE(has(html, "<h4>Deep Re-export Chains (1)</h4>"));
    EXPECT_TRUE(has(html, "<code>a.ts \u2192 b.ts \u2192 index.ts</code>"));
    EXPECT_TRUE(has(html, "<code>./x (3\u00d7), ../lib/x (1\u00d7)</code>"));
}

TEST(TwinsSection, DataScriptIsScriptSafeAndSuffixed) {
    TwinsData twins;
    twins.exact_twins = {twin("</script><img src=x onerror=alert(1)>", {{"a&b.ts", true}})};
    EXPECT_EQ(twins_data_script(twins, ""),
              "window.__TWINS_DATA__ = { exactTwins: [{\"name\":\"\\u003c/script\\u003e\\u003cimg src=x "
              "onerror=alert(1)\\u003e\",\"locations\":[{\"file_path\":\"a\\u0026b.ts\",\"line\":12,\"kind\":"
              "\"function\",\"import_count\":3,\"is_canonical\":true}]}], deadParrots: [] };");
    // A suffix with a hyphen cannot be part of a JavaScript identifier, so the variable is then
    // set through a quoted key on window.
    EXPECT_TRUE(twins_data_script(twins, "-2").starts_with("window[\"__TWINS_DATA__-2\"] = "));
    const std::string html = html::to_html(render_twins_panel(twins, "-2"));
    EXPECT_TRUE(has(html, "id=\"twins-graph-container-2\""));
    // The toggle value must carry the same suffix as the element ids, or a button would no longer
    // match its own content block.
    EXPECT_TRUE(has(html, "data-toggle=\"twins-exact-content-2\""));
    EXPECT_TRUE(has(html, "<code>&lt;/script&gt;&lt;img src=x onerror=alert(1)&gt;</code>"));
}

TEST(TwinsSection, Golden) {
    // One entry of each main kind: a test-only parrot with markup in its path, a twin with one
    // canonical location, and a missing barrel. This golden goes through render_twins_section,
    // whereas the tests above call the panel or its parts.
    TwinsData twins;
    twins.dead_parrots = {parrot("src/<a>.ts", "unused", true)};
    twins.exact_twins = {twin("format", {{"src/a.ts", true}, {"src/b.ts", false}})};
    twins.barrel_chaos.missing_barrels = {{.directory = "src/utils", .file_count = 4, .external_import_count = 7}};
    testing::expect_golden("twins.html", html::to_html(render_twins_section(twins, "")));
}

}  // namespace
}  // namespace corv::reports::components
