// The Pipelines and Tauri coverage tabs, and the editor link they share.
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <sstream>

#include "reports/src/components/location_link.h"
#include "reports/src/components/pipelines_section.h"
#include "reports/src/components/report_assets.h"
#include "reports/src/components/tauri_coverage_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// Writes a single node, since the link renderer returns a bare node and not the markup of a whole
// section.
std::string node_html(const html::Node& node) {
    std::string out;
    html::write_html(out, node);
    return out;
}

// Kept as an optional because the renderers take one: with a value file locations become links,
// with std::nullopt they stay plain text.
const std::optional<std::string> base = "http://127.0.0.1:7777";

TEST(LocationLink, EncodedAddressOrPlainText) {
    EXPECT_EQ(node_html(render_location_link(base, "src/a b/\u00e9.ts", 7)),
              "<a href=\"http://127.0.0.1:7777/open?f=src%2Fa%20b%2F%C3%A9.ts&amp;l=7\" class=\"file-link\">"
              "src/a b/\u00e9.ts:7</a>");
    EXPECT_EQ(node_html(render_location_link(std::nullopt, "src/a b/\u00e9.ts", 7)), "src/a b/\u00e9.ts:7");
    // An empty class argument drops the class attribute altogether. The same "<" is encoded twice
    // in different ways: %3C in the address and &lt; in the text.
    EXPECT_EQ(node_html(render_location_link(base, "a<&.ts", 1, "")),
              "<a href=\"http://127.0.0.1:7777/open?f=a%3C%26.ts&amp;l=1\">a&lt;&amp;.ts:1</a>");
}

CommandBridge bridge(std::string name, std::string status, std::size_t calls, bool handler,
                     std::string symbol = "") {
    CommandBridge made;
    made.name = std::move(name);
    made.status = std::move(status);
    for (std::size_t i = 0; i < calls; ++i) made.fe_locations.push_back({"src/app.ts", i + 1});
    // Reads made.name and not name, which was moved from above and no longer has a dependable
    // value.
    if (handler) made.be_location = HandlerTriple{"src-tauri/src/lib.rs", 9, symbol.empty() ? made.name : symbol};
    return made;
}

TEST(PipelinesSection, ChipsFiltersAndUnknownStatus) {
    // The "weird" command adds to the total of 3 but to none of the known statuses. Chips with a
    // zero count are left out: the row closes right after "2 OK".
    const std::string html = html::to_html(render_pipelines_panel(
        {bridge("a", "ok", 1, true), bridge("b", "ok", 1, true), bridge("c", "weird", 0, true)}, base));
    EXPECT_TRUE(has(html, "<span class=\"stat-chip stat-total\">3 total</span><span class=\"stat-chip stat-ok\">2 OK"
                          "</span></div>"));
    // Unlike the chips, the filter buttons are drawn at zero as well. The texts start inside the
    // attribute value so that label and count are checked as one piece.
    for (const std::string filter : {"all\">All<span class=\"filter-count\">3<",
                                     "\"ok\">OK<span class=\"filter-count\">2<",
                                     "\"missing_handler\">Missing<span class=\"filter-count\">0<",
                                     "\"unused_handler\">Unused<span class=\"filter-count\">0<",
                                     "\"unregistered_handler\">Unregistered<span class=\"filter-count\">0<"}) {
        EXPECT_TRUE(has(html, filter)) << filter;
    }
    // An unknown status falls back to a common class and label, while the data attribute keeps the
    // raw text.
    EXPECT_TRUE(has(html, "class=\"pipeline-card status-unknown\" data-pipeline-status=\"weird\""));
    EXPECT_TRUE(has(html, "</svg> Unknown</span>"));
}

TEST(PipelinesSection, ChainsAndSplitView) {
    // Three shapes side by side: a call without a handler, a handler under another name, and a
    // handler named like its command.
    std::vector<CommandBridge> bridges{bridge("OpenFile", "missing_handler", 1, false),
                                       bridge("save", "ok", 4, true, "save_impl"), bridge("same", "ok", 1, true)};
    bridges[1].emits_events = {"a", "b"};
    const std::string html = html::to_html(render_pipelines_panel(bridges, base));
    // The name attribute is lower-cased, whereas the split view further down keeps "OpenFile" as
    // written. A script reading both has to allow for the difference.
    EXPECT_TRUE(has(html, "data-pipeline-name=\"openfile\""));
    EXPECT_TRUE(has(html, "<div class=\"chain-node fe active\"><div class=\"node-icon\">FE</div><div "
                          "class=\"node-label\">1 call</div></div><div class=\"chain-arrow\">"));
    EXPECT_TRUE(has(html, "<div class=\"chain-node be inactive\"><div class=\"node-icon\">BE</div><div "
                          "class=\"node-label\">Missing</div>"));
    EXPECT_TRUE(has(html, "\u26a0 No handler found in backend"));
    EXPECT_TRUE(has(html, ">4 calls<"));
    // One of the four call sites is written out and the other three are summed up: 4 - 1 = 3.
    EXPECT_TRUE(has(html, "<span class=\"muted\">+3 more</span>"));
    EXPECT_TRUE(has(html, "<span class=\"impl-name\">(impl: save_impl)</span>"));
    // The implementation name is added only where it differs from the command name, so "same" gets
    // no note.
    EXPECT_FALSE(has(html, "(impl: same)"));
    EXPECT_TRUE(has(html, "title=\"Emits: a, b\""));
    EXPECT_TRUE(has(html, "</svg> 2 events</span>"));
    // A command without a handler still takes a place on the backend side of the split view, as a
    // placeholder. It gets no connection entry, because there is no handler to draw a line to.
    EXPECT_TRUE(has(html, "split-item split-item-placeholder status-missing\" data-split-be=\"OpenFile\""));
    EXPECT_TRUE(has(html, "data-split-connection=\"save\""));
    EXPECT_FALSE(has(html, "data-split-connection=\"OpenFile\""));

    // An empty list replaces the summary with a message instead of showing a row of zeros.
    const std::string empty = html::to_html(render_pipelines_section({}, base));
    EXPECT_TRUE(has(empty, "No Tauri commands detected"));
    EXPECT_FALSE(has(empty, "pipelines-summary"));
}

TEST(PipelinesSection, Golden) {
    // One complete command with an event and one without a handler, whose name also needs
    // escaping.
    std::vector<CommandBridge> bridges{bridge("open_file", "ok", 2, true, "open_file_impl"),
                                       bridge("missing<x>", "missing_handler", 1, false)};
    bridges[0].emits_events = {"opened"};
    testing::expect_golden("pipelines.html", html::to_html(render_pipelines_section(bridges, base)));
}

CommandGap gap(std::string name, std::vector<std::string> files, std::optional<std::string> impl = std::nullopt) {
    CommandGap made;
    made.name = std::move(name);
    made.implementation_name = std::move(impl);
    for (std::string& file : files) made.locations.push_back({std::move(file), 3});
    return made;
}

TEST(TauriCoverageSection, BodiesAndGroups) {
    // Leaves the second and third list empty, so that the cases vary just the missing commands,
    // the counts and the link base.
    const auto render = [](const std::vector<CommandGap>& missing, std::pair<std::uint64_t, std::uint64_t> counts,
                           const std::optional<std::string>& open_base) {
        return html::to_html(render_tauri_coverage_section(missing, {}, {}, open_base, counts));
    };
    // Counts of zero decide the body on their own: the "no commands" message appears even though a
    // gap is passed in.
    EXPECT_TRUE(has(render({gap("a", {"x.ts"})}, {0, 0}, base), "No Tauri commands detected in this root."));
    EXPECT_TRUE(has(render({}, {3, 2}, base), "All frontend calls have matching registered handlers."));

    // Commands are grouped by the directory of their file, so src/app/a.ts goes under src/app, and
    // one without a location goes under "-". The input order differs from the expected group order
    // on purpose.
    const std::string html = render({gap("one", {"src/app/a.ts"}), gap("two", {"src-tauri/src/lib.rs"}),
                                     gap("three", {"src/app/b.ts", "src/app/c.ts"}, "three"),
                                     gap("open_file", {}, "open_file_impl")},
                                    {3, 2}, std::nullopt);
    // The groups come in plain character order. "-" is first, and src-tauri/src precedes src/app
    // because "-" sorts before "/".
    EXPECT_LT(html.find("<div class=\"module-header\">-</div>"), html.find(">src-tauri/src<"));
    EXPECT_LT(html.find(">src-tauri/src<"), html.find(">src/app<"));
    EXPECT_LT(html.find("<code>one</code>"), html.find("<code>three</code>"));
    // Without a link base the locations are joined as plain text, each with its line.
    EXPECT_TRUE(has(html, "<span class=\"muted\">src/app/b.ts:3, src/app/c.ts:3</span>"));
    EXPECT_TRUE(has(html, "<span class=\"muted\"> (impl: open_file_impl)</span>"));
    EXPECT_FALSE(has(html, "(impl: three)"));
    // The two lists left empty by the helper show "None" in neighbouring cells of one row.
    EXPECT_TRUE(has(html, "<td><span class=\"muted\">None</span></td><td><span class=\"muted\">None</span></td>"));
}

TEST(TauriCoverageSection, Golden) {
    // Puts one command into each of the three lists, with a space in one path and an absolute path
    // in another, so the stored page covers link encoding and the three columns together.
    testing::expect_golden("tauri_coverage.html",
                           html::to_html(render_tauri_coverage_section(
                               {gap("open_file", {"src/app/a b.ts"})}, {gap("reg", {"src-tauri/src/lib.rs"})},
                               {gap("unused", {"/abs/x.rs"}, "unused_impl")}, base, {1, 2})));
}

// Every class the Pipelines tab uses, in its markup or through the page
// script, has a rule in the page's style sheet.
TEST(PipelinesSection, EveryClassHasAStyleRule) {
    // One command for each known status plus an unknown one, because class names are derived from
    // the status and would otherwise be missing from the markup.
    std::vector<CommandBridge> bridges = {bridge("ok_cmd", "ok", 2, true), bridge("gone", "missing_handler", 1, false),
                                          bridge("idle", "unused_handler", 0, true),
                                          bridge("loose", "unregistered_handler", 1, true),
                                          bridge("odd", "something else", 1, true, "odd_impl")};
    // Events and the communication type are set on one command so that the markup for them is
    // drawn and its classes are collected too.
    bridges.front().emits_events = {"saved"};
    bridges.front().comm_type = "invoke";
    // A set keeps each name once and in sorted order, which makes the list in a failure message
    // stable.
    std::set<std::string> used;
    // A class attribute may hold several names, so it is split at whitespace before the names are
    // stored.
    const auto add_words = [&used](const std::string& list) {
        std::istringstream words(list);
        for (std::string word; words >> word;) used.insert(word);
    };
    // Rendered with and without a link base, since links and plain locations use different markup.
    for (const std::optional<std::string>& open : {base, std::optional<std::string>()}) {
        const std::string page = html::to_html(render_pipelines_section(bridges, open));
        // The "re" delimiter is needed: the pattern contains )" itself, which would end a raw
        // string without a delimiter too early.
        const std::regex attribute(R"re(class="([^"]*)")re");
        // The iterator refers to both the text and the pattern without copying them, so both have
        // to be named objects that outlive the loop.
        for (std::sregex_iterator it(page.begin(), page.end(), attribute), end; it != end; ++it) add_words((*it)[1]);
    }
    // The page script's part for the tab sets classes through setAttribute and classList.
    const std::string_view script = report_assets()[page_script_asset].text;
    // The block is found by its leading comment in the script. Rewording that comment stops the
    // test at the assertion below, before the position is used for cutting.
    const std::size_t from = script.find("// Pipeline cards");
    ASSERT_NE(from, std::string_view::npos);
    // The block ends at the first blank line, so a blank line put inside it would hide the classes
    // set after it. If none follows, the length is larger than the rest and substr stops at the
    // end. The copy into a string is needed because the iterator works on std::string.
    const std::string block(script.substr(from, script.find("\n\n", from) - from));
    // Reads the first double-quoted literal given to setAttribute("class", ...), classList.add or
    // classList.toggle. A name passed through a variable, or as a second argument, is not
    // collected.
    const std::regex set_class(R"re((?:setAttribute\("class", |classList\.(?:add|toggle)\()"([^"]*)")re");
    for (std::sregex_iterator it(block.begin(), block.end(), set_class), end; it != end; ++it) add_words((*it)[1]);
    // Guards the collection itself: if the pattern no longer fitted the script, the test would
    // quietly check just the classes of the markup.
    ASSERT_TRUE(used.contains("connection-line")) << "the script's classes were not found";

    const std::string sheet(report_assets()[style_sheet_asset].text);
    std::set<std::string> styled;
    // A name has to begin with a letter or underscore, so a decimal such as 0.5 in the sheet is
    // not taken for a class.
    const std::regex selector_class(R"re(\.([A-Za-z_][A-Za-z0-9_-]*))re");
    for (std::sregex_iterator it(sheet.begin(), sheet.end(), selector_class), end; it != end; ++it) {
        styled.insert((*it)[1]);
    }
    std::vector<std::string> unstyled;
    for (const std::string& name : used) {
        if (!styled.contains(name)) unstyled.push_back(name);
    }
    // Comparing with an empty list, rather than checking its size, makes a failure print the names
    // that lack a rule.
    EXPECT_EQ(unstyled, std::vector<std::string>{});
}

}  // namespace
}  // namespace corv::reports::components
