// Where a snapshot finding stands in a document's current text: kept on its
// recorded line while that still names it, moved to the nearest declaring
// line, dropped when no line declares it; imports by their module text.
#include <gtest/gtest.h>

#include "language-server/src/diagnostics/current_lines.h"

namespace corv::lsp::diagnostics {
namespace {

TEST(CurrentLines, DeclarationsFollowTheText) {
    const std::string text = "// new line\nimport { a } from './a';\nexport const unused = 2;\n\nfunction unusedToo() {}\n"
                             "const x = unused;\nexport const unused = 3;\r\n";
    const CurrentLines lines(text);
    struct Case {
        const char* name;
        std::string_view symbol;
        std::uint64_t recorded;
        std::optional<std::uint64_t> expected;
    };
    const Case cases[] = {
        {"recorded line still names it", "unused", 5, 5},
        {"moved down by an edit above", "unused", 1, 2},
        {"nearest of two declarations", "unused", 7, 6},
        {"a longer name is another word", "unusedToo", 2, 4},
        {"no declaring line: dropped", "gone", 2, std::nullopt},
        {"a use is no declaration", "x2", 5, std::nullopt},
        {"an empty name never matches", "", 2, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(lines.declaration(c.symbol, c.recorded), c.expected) << c.name;
}

TEST(CurrentLines, ImportsByTheirModuleText) {
    const CurrentLines lines("// the barrel\n\nexport * from './c';\nexport * from './d';\nconst c = './c';\n");
    EXPECT_EQ(lines.import_of({"./d"}, std::nullopt), 3u);
    EXPECT_EQ(lines.import_of({"./c"}, 0), 2u) << "the recorded line no longer imports it";
    EXPECT_EQ(lines.import_of({"./c", "./d"}, 3), 3u) << "the recorded line still does";
    EXPECT_EQ(lines.import_of({"./e"}, 2), std::nullopt);
}

TEST(CurrentLines, WordsStandAlone) {
    EXPECT_TRUE(holds_word("export const drop = 2;", "drop"));
    EXPECT_FALSE(holds_word("export const dropped = 2;", "drop"));
    EXPECT_FALSE(holds_word("export const $drop = 2;", "drop"));
    EXPECT_TRUE(holds_word("drop", "drop"));
}

}  // namespace
}  // namespace corv::lsp::diagnostics
