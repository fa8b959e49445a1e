// The Tools tab (fixed cards) and the Cycles tab (strict cycles by class, then lazy ones).
#include <gtest/gtest.h>

#include "reports/src/components/cycles_section.h"
#include "reports/src/components/tools_section.h"
#include "tests/reports/src/page_golden.h"

namespace corv::reports::components {
namespace {

// Checks the call example as an exact string, then the rendered Tools and Cycles pages by
// fragments that must or must not occur, and finally each page against a golden. The cycle cases
// pass strict cycles, their classes and lazy cycles as three separate lists, since the way the
// section combines them decides the headings and badge counts.
TEST(ToolsSection, ExampleBodyKeepsTheArgumentsAsTheyStand) {
    EXPECT_EQ(example_call_body("suppressions", R"({ "project": ".", "kinds": ["rust-allow", "ts-ignore"] })"),
              "{\n  \"name\": \"suppressions\",\n"
              "  \"arguments\": { \"project\": \".\", \"kinds\": [\"rust-allow\", \"ts-ignore\"] }\n}");
}

// The find card names every mode the server takes; no link leads to a
// host that does not exist.
TEST(ToolsSection, AllFindModesAndNoDeadLinks) {
    const std::string page = html::to_html(render_tools_section());
    // The modes are matched as one sentence, so a missing mode or a changed order fails as well.
    EXPECT_NE(page.find("Modes: symbols, who-imports, where-symbol, tagmap, crowd, literal."), std::string::npos);
    EXPECT_EQ(page.find(".invalid"), std::string::npos);
    // Stricter than the check above it: the page may hold no anchor element, whatever its target.
    EXPECT_EQ(page.find("<a "), std::string::npos);
}

TEST(ToolsSection, Golden) { testing::expect_golden("tools.html", html::to_html(render_tools_section())); }

TEST(CyclesSection, GroupsAndBadges) {
    struct Case {
        std::vector<Cycle> strict;
        std::vector<std::string> classes;
        std::vector<Cycle> lazy;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // Classes belong to strict cycles by index. In the third case the warning badge shows 3, from
    // two strict cycles plus one lazy, while the critical badge counts just the one breaking
    // cycle. The second case has lazy cycles alone: they are numbered and counted, and the
    // all-clear text must disappear although no strict cycle exists. The last case passes one
    // class for two cycles, which tests the fallback for the second.
    const Case cases[] = {
        {{}, {}, {}, {"fill=\"#27ae60\"", "count-badge-success\">0</span>", "No circular imports detected"},
         {"cycles-section"}},
        {{}, {}, {{"a"}, {"b"}}, {"count-badge count-badge-warning\">2</span>", "#2</span>", "Lazy Cycles"},
         {"Bidirectional Cycles", "No circular"}},
        {{{"a.ts", "b.ts"}, {"c.ts", "d.ts", "e.ts"}},
         {"breaking", "structural"},
         {{"f.ts", "g.ts"}},
         {"count-badge count-badge-warning\">3</span>", "count-badge count-badge-critical\">1</span>",
          "a.ts \u2192 b.ts</code>", "Structural Cycles", "break immediately"},
         {"Diamond Dependencies"}},
        // Only the breaking class is said to break; a cycle without a class is structural.
        {{{"a.ts", "b.ts"}, {"c.ts", "d.ts"}},
         {"diamond_dependency"},
         {},
         {"Diamond Dependencies", "Structural Cycles", "not a cycle"},
         {"break immediately", "Bidirectional Cycles"}},
    };
    for (const Case& c : cases) {
        const std::string html = html::to_html(render_cycles_section(c.strict, c.classes, c.lazy));
        // Each failure prints the fragment concerned, which is enough to find the case, as the
        // table has no names.
        for (const std::string& text : c.present) EXPECT_NE(html.find(text), std::string::npos) << text;
        for (const std::string& text : c.absent) EXPECT_EQ(html.find(text), std::string::npos) << text;
    }
}

TEST(CyclesSection, Golden) {
    // The strict path contains angle brackets and an ampersand, and the lazy cycle has a single
    // file, so the golden fixes both the escaping and the display of a one-element chain.
    testing::expect_golden("cycles.html",
                           html::to_html(render_cycles_section({{"src/a.ts", "src/<b>&.ts"}}, {"breaking"}, {{"src/lazy.ts"}})));
}

}  // namespace
}  // namespace corv::reports::components
