// The Duplicates and Dynamic imports tabs.
#include <gtest/gtest.h>

#include "reports/src/components/list_sections.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// Renders each tab from a small hand-built record and searches the markup for fragments, so the
// table tests fix wording and cell order without fixing the whole page. has() is that search, and
// dup() supplies a duplicate whose refactor list the caller chooses. The last test hands complete
// output to expect_golden, using names that need HTML escaping.
bool has(const std::string& html, const std::string& text) { return html.find(text) != std::string::npos; }

// The three files and the prod_count of 5 differ, so the adjacent cells 3 and 5 also show which
// number lands in which column.
RankedDup dup(std::vector<std::string> refactors) {
    RankedDup made;
    made.name = "format";
    made.files = {"src/a.ts", "src/b.ts", "lib/c.ts"};
    made.prod_count = 5;
    made.canonical = "src/a.ts";
    made.refactors = std::move(refactors);
    return made;
}

TEST(DupsSection, BlocksAndCells) {
    struct Case {
        std::vector<RankedDup> dups;
        std::vector<std::pair<std::string, std::string>> cascades;
        std::vector<std::string> present;
    };
    // With no data both headings stay, each followed by None. An empty refactor list still yields
    // an empty last cell, which keeps the row's column count; two entries are joined as "x, y".
    const Case cases[] = {
        {{}, {}, {"<h3>Top duplicate exports</h3><p class=\"muted\">None</p><h3>Re-export cascades</h3>"
                  "<p class=\"muted\">None</p>"}},
        {{dup({})}, {}, {"1 duplicate export groups found", "<td>3</td><td>5</td><td>0</td>",
                          "<td><code>src/a.ts</code></td><td></td></tr>"}},
        {{dup({"x", "y"})}, {{"a/index.ts", "a/impl.ts"}},
         {"<td>x, y</td>", "<li><code>a/index.ts</code> \u2192 <code>a/impl.ts</code></li>"}},
    };
    for (const Case& c : cases) {
        const std::string html = html::to_html(render_dups_section(c.dups, c.cascades));
        for (const std::string& text : c.present) EXPECT_TRUE(has(html, text)) << text << "\n" << html;
    }
}

TEST(DynamicImportsSection, EmptyAndList) {
    // Full equality here, so any extra wrapper or text around the empty state fails.
    EXPECT_EQ(html::to_html(render_dynamic_imports_section({})),
              "<div class=\"content-container\"><h3>Dynamic imports</h3><p class=\"muted\">None</p></div>");
    // The count text does not change for one entry: it reads "1 files".
    const std::string html = html::to_html(render_dynamic_imports_section({{"src/a.ts", {"./lazy", "./other"}}}));
    EXPECT_TRUE(has(html, "1 files with dynamic imports"));
    EXPECT_TRUE(has(html, "<td>./lazy, ./other</td>"));
}

TEST(ListSections, Golden) {
    // Markup characters sit in the name, the refactor path and the cascade target, so the golden
    // covers escaping in all three places.
    RankedDup escaped = dup({"src/<x>.ts"});
    escaped.name = "a&b";
    testing::expect_golden("dups.html", html::to_html(render_dups_section({escaped}, {{"a/index.ts", "a/&.ts"}})));
    testing::expect_golden("dynamic.html",
                           html::to_html(render_dynamic_imports_section({{"src/<a>.ts", {"./lazy", "./&"}}})));
}

}  // namespace
}  // namespace corv::reports::components
