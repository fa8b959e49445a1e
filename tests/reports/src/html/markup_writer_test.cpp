// The markup writer against the element tree: the same bytes for hostile
// texts, void elements, data scripts made script-safe where they are
// written, the digests a fragment keeps for the page's policy, and a tree
// handed over in pieces with its large fragments as they stand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/hash/base64.h"
#include "common/hash/sha256.h"
#include "reports/src/html/element.h"
#include "reports/src/html/markup_writer.h"

namespace corv::reports::html {
namespace {

// A row as the views write it: attribute, classed cell, bare code, a text
// run in pieces; built both ways from the same texts.
std::string row_by_tree(const std::string& text) {
    Element code = element("code");
    code.text(text);
    Element cell = element("td", text);
    cell.add(std::move(code)).text(text + ":" + "7");
    Element row = element("tr");
    row.attr("data-x", text).add(std::move(cell)).add(element("input").attr("title", text));
    return to_html(row);
}

std::string row_by_writer(const std::string& text) {
    std::string out;
    Writer writer(out);
    writer.open("tr").attr("data-x", text);
    writer.open("td", text).text_element("code", "", text).text(text).text(":").number(7).close();
    writer.open("input").attr("title", text).close();
    writer.close();
    return out;
}

TEST(MarkupWriter, WritesWhatTheTreeWritesForHostileTexts) {
    const std::string cases[] = {
        "plain",
        "",
        "</script><script>alert(1)</script>",
        "<img src=x onerror=alert(1)>",
        "q\"uo'te & \"amp\"",
        "line\u2028sep\u2029par",
        "bad \xC3\x28 and \xFF bytes",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        const std::string written = row_by_writer(text);
        EXPECT_EQ(written, row_by_tree(text));
        EXPECT_EQ(written.find("<img"), std::string::npos);
        EXPECT_EQ(written.find("</script>"), std::string::npos);
    }
    EXPECT_EQ(row_by_writer("a\"<b>&"),
              "<tr data-x=\"a&quot;&lt;b&gt;&amp;\"><td class=\"a&quot;&lt;b&gt;&amp;\"><code>a\"&lt;b&gt;&amp;</code>"
              "a\"&lt;b&gt;&amp;:7</td><input title=\"a&quot;&lt;b&gt;&amp;\"></tr>");
}

TEST(MarkupWriter, DataScriptsAreScriptSafeAndTheirDigestsKept) {
    const Markup fragment = markup([](Writer& out) {
        out.open("div", "panel").text("x");
        out.open("script").script_text("window.d = ");
        out.script_json([](std::string& text) { text += "{\"a\":\"</script>&\u2028\",\"b\":[1]}"; });
        out.script_text(";").close();
        out.open("script").attr("src", "lib.js").close();
        out.close();
    });
    const std::string contents = "window.d = {\"a\":\"\\u003c/script\\u003e\\u0026\\u2028\",\"b\":[1]};";
    EXPECT_EQ(fragment.text(), "<div class=\"panel\">x<script>" + contents +
                                   "</script><script src=\"lib.js\"></script></div>");
    const std::string digest = hash::base64_encode(hash::digest_bytes(hash::sha256(contents)));
    EXPECT_EQ(fragment.script_digests(), std::vector<std::string>{digest});

    // In a tree, a fragment's scripts take their place in document order.
    Element root = element("body");
    root.add(element("script").add(program_text("first")))
        .add(Markup(fragment))
        .add(element("script").add(program_text("last")));
    EXPECT_EQ(inline_script_digests(root),
              (std::vector<std::string>{script_digest("first"), digest, script_digest("last")}));
    EXPECT_EQ(to_html(root), "<body><script>first</script>" + fragment.text() + "<script>last</script></body>");
}

// The pieces join to the tree's text; a large fragment is one piece, handed
// over from where it was written, wherever it stands in the tree.
TEST(MarkupWriter, PiecesJoinToTheTextWithLargeFragmentsUncopied) {
    const std::string big_text(std::size_t{70} << 10, 'x');
    const Markup big = markup([&](Writer& out) { out.open("p").text(big_text).close(); });
    const Markup small = markup([](Writer& out) { out.text_element("b", "", "<small>"); });
    Element inner = element("section", "s");
    inner.add(big).add(big).text("between");
    Element root = element("div");
    root.attr("id", "root").add(small).add(std::move(inner)).add(big).add(element("br"));

    std::vector<std::string_view> pieces;
    std::string joined;
    write_html_pieces(root, [&](std::string_view piece) {
        pieces.push_back(piece);
        joined += piece;
    });
    EXPECT_EQ(joined, to_html(root));
    // The tree's own copies of the fragment, in document order.
    const Element& in_tree = std::get<Element>(root.children[1]);
    const std::vector<const char*> fragments{std::get<Markup>(in_tree.children[0]).text().data(),
                                             std::get<Markup>(in_tree.children[1]).text().data(),
                                             std::get<Markup>(root.children[2]).text().data()};
    std::vector<const char*> whole;
    for (const std::string_view piece : pieces) {
        if (piece.size() < big.text().size()) continue;
        EXPECT_EQ(piece.size(), big.text().size());
        whole.push_back(piece.data());
    }
    EXPECT_EQ(whole, fragments);
}

}  // namespace
}  // namespace corv::reports::html
