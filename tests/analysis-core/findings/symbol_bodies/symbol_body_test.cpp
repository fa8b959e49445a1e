// Cutting declaration bodies out of source text, and reading the declaring
// files only under the project and snapshot roots.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "findings/symbol_bodies/symbol_body.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

using testing::TempDir;

// Yields exactly count lines, each ended by a newline and none holding a brace, which is what the
// no_brace cases below depend on.
std::string numbered_lines(int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += fmt::format("line {}\n", i);
    return text;
}

TEST(SymbolBody, CutTable) {
    // A function whose "{" is on its third line and whose body closes 30
    // lines later.
    std::string braced = "function f(\n  a,\n) {\n";
    for (int i = 0; i < 29; ++i) braced += "  work();\n";
    braced += "}\nafter();\n";
    struct Case {
        std::string name;
        std::string text;
        std::uint64_t line;
        std::uint64_t cap;
        std::uint64_t end_line;
        std::uint64_t total;
        bool truncated;
    };
    const std::vector<Case> cases = {
        {"brace_on_third_line", braced, 1, 200, 33, 33, false},
        {"capped", braced, 1, 10, 10, 33, true},
        {"cap_zero_is_one", braced, 1, 0, 1, 33, true},
        {"no_brace_window", numbered_lines(100), 5, 200, 45, 41, false},
        {"no_brace_short_file", numbered_lines(8), 5, 200, 8, 4, false},
        {"brace_in_strings", "fn x() {\n  let s = \"}\";\n  let t = '\\'}';\n  `}`;\n}\nrest\n", 1, 200, 5, 5, false},
        {"unclosed_body", "f() {\n  a\n  b\n", 1, 200, 3, 3, false},
        {"stray_closing_brace", "} f() {\n}\n", 1, 200, 2, 2, false},
    };
    for (const Case& c : cases) {
        const std::optional<SymbolBody> body = cut_symbol_body(c.text, c.line, c.cap);
        ASSERT_TRUE(body) << c.name;
        EXPECT_EQ(body->end_line, c.end_line) << c.name;
        EXPECT_EQ(body->total_lines, c.total) << c.name;
        EXPECT_EQ(body->truncated, c.truncated) << c.name;
    }
    // A start line past the end gives no body; the newline after "one" does not open a second
    // line.
    EXPECT_FALSE(cut_symbol_body("", 1, 200));
    EXPECT_FALSE(cut_symbol_body("one\n", 2, 200));
    EXPECT_EQ(cut_symbol_body("a {\n b\n}\n", 1, 2)->source, "a {\n b");
}

TEST(SymbolBody, ExtractFromFiles) {
    TempDir project;
    project.write("src/a.ts", "export function alpha() {\n  return 1;\n}\n");
    project.write("pkg/Makefile", "all:\n\techo\n");
    TempDir outside;
    // An absolute path to a file that does exist, so its absence from the result comes from lying
    // outside both roots.
    const std::string escaped = outside.write("x.ts", "function alpha() {}\n").string();
    const std::vector<QueryEntry> declarations = {
        {"src/a.ts", 1, "export function alpha"}, {"src/a.ts", 1, "again"},  {"src/gone.ts", 1, ""},
        {"src/a.ts", std::nullopt, ""},          {"src/a.ts", 0, ""},       {"Makefile", 1, ""},
        {escaped, 1, ""},                        {"../x.ts", 1, ""}};
    const SymbolBodies found =
        extract_symbol_body({project.path(), {(project.path() / "pkg").string()}}, "alpha", declarations, std::nullopt);
    ASSERT_EQ(found.bodies.size(), 2u);
    // With no cap passed, line_cap reports 200; the source drops its last newline.
    EXPECT_EQ(found.bodies[0], (SymbolBody{.symbol = "alpha",
                                           .file = "src/a.ts",
                                           .start_line = 1,
                                           .end_line = 3,
                                           .language = "ts",
                                           .source = "export function alpha() {\n  return 1;\n}",
                                           .truncated = false,
                                           .total_lines = 3,
                                           .line_cap = 200}));
    EXPECT_EQ(found.bodies[1].language, "unknown");
    EXPECT_EQ(found.bodies[1].source, "all:\n\techo");
    EXPECT_EQ(render_symbol_bodies_json({"none", {}}), "{\n  \"symbol\": \"none\",\n  \"bodies\": []\n}");
}

}  // namespace
}  // namespace corv::analyzer::findings
