// The markup tree: what is escaped where, void elements, and the JSON that
// may sit inside a script; the number forms the views write.
#include <gtest/gtest.h>

#include <string>

#include "reports/src/html/element.h"
#include "reports/src/html/number_text.h"
#include "reports/src/html/script_json.h"

namespace corv::reports::html {
namespace {

// Small trees are built with the chained calls of Element and compared with the exact bytes of
// to_html or text_content. The script and number helpers are then checked on literal inputs with
// their literal outputs. No state is shared, so each test stands alone.
TEST(HtmlElement, EscapesTextAndAttributesButNotFixedFragmentsOrRawContents) {
    Element root = element("div", "a\"b<c>");
    root.text("x<y>&\"z\"")
        .fixed("<b>fixed</b>")
        .add(element("br"))
        .add(element("script").add(RawContent{"if (a < b) {}"}));
    EXPECT_EQ(to_html(root),
              "<div class=\"a&quot;b&lt;c&gt;\">x&lt;y&gt;&amp;\"z\"<b>fixed</b><br><script>if (a < b) {}</script></div>");
    // Nothing is escaped here: fixed and raw contents count as text, tags included, while br adds
    // nothing.
    EXPECT_EQ(text_content(root), "x<y>&\"z\"<b>fixed</b>if (a < b) {}");
}

TEST(HtmlElement, CollectFindsElementsInDocumentOrder) {
    Element root = element("ul");
    root.add(element("li", "x").text("1")).add(element("li", "y").add(element("li", "x").text("2")));
    std::vector<const Element*> found;
    // The name test must come first: the ul has no class, and the attribute pointer is
    // dereferenced unchecked.
    collect(root, [](const Element& e) { return e.name == "li" && *e.attribute("class") == "x"; }, found);
    ASSERT_EQ(found.size(), 2U);
    EXPECT_EQ(text_content(*found[0]), "1");
    EXPECT_EQ(text_content(*found[1]), "2");
}

TEST(ScriptJson, EscapesEverythingThatCouldEndTheScriptOrStartMarkup) {
    struct Case {
        std::string text;
        std::string quoted;
    };
    const Case cases[] = {
        {"</script><img src=x>", R"("\u003c/script\u003e\u003cimg src=x\u003e")"},
        {"a&b", R"("a\u0026b")"},
        {"line\u2028sep\u2029par", R"("line\u2028sep\u2029par")"},
        {"q\"\\\n\x01", R"("q\"\\\n\u0001")"},
        {"caf\u00e9 \u2192", "\"caf\u00e9 \u2192\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(script_safe_string(c.text), c.quoted);
    }
    EXPECT_EQ(script_safe_json(R"({"a":["<",1.5,null]})"), R"({"a":["\u003c",1.5,null]})");
}

TEST(NumberText, ShortestFixedAndAbbreviatedCounts) {
    EXPECT_EQ(shortest_fixed(50.0), "50");
    EXPECT_EQ(shortest_fixed(314.1592653589793), "314.1592653589793");
    EXPECT_EQ(shortest_fixed(200.0 / 300.0 * 100.0), "66.66666666666666");
    EXPECT_EQ(shortest_fixed(0.0005), "0.0005");
    EXPECT_EQ(shortest_fixed(0.0), "0");

    // The unit is chosen before rounding: 999999 is below a million, so 999.999 rounds to 1000.0K,
    // not 1.0M.
    const std::pair<std::uint64_t, const char*> counts[] = {
        {0, "0"}, {999, "999"}, {1000, "1.0K"}, {12345, "12.3K"}, {999999, "1000.0K"}, {1000000, "1.0M"},
        {2500000, "2.5M"},
    };
    for (const auto& [count, text] : counts) EXPECT_EQ(abbreviated_count(count), text) << count;
}

}  // namespace
}  // namespace corv::reports::html
