// Line and word splitting: line terminators, a final line without one, and
// Unicode white space between words.
#include "common/text/split.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corv::text {
namespace {

using Views = std::vector<std::string_view>;

TEST(SplitLines, Table) {
    struct Case {
        std::string_view text;
        Views lines;
    };
    // A "\n" ends a line rather than separating two, so "a\n" is one line and "\n" is one empty
    // line. "\r" is dropped only directly before "\n": "a\r" keeps it.
    const Case cases[] = {
        {"", {}},
        {"\n", {""}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\nb\n\nc", {"a", "b", "", "c"}},
        {"a\r", {"a\r"}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
}

TEST(SplitWhitespace, Table) {
    struct Case {
        std::string_view text;
        Views words;
    };
    // U+001F is a control character without the White_Space property, so it does not split. Its
    // literal is cut in two because "\x1fb" would read b as another hex digit.
    const Case cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {" a\tb \r\n c ", {"a", "b", "c"}},
        {"x\u00a0y\u2003z", {"x", "y", "z"}},
        {"caf\u00e9 \u00fcber", {"caf\u00e9", "\u00fcber"}},
        {"a\x1f" "b", {"a\x1f" "b"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(split_whitespace(c.text), c.words) << c.text;
        // A text without words must give an empty view.
        EXPECT_EQ(first_word(c.text), c.words.empty() ? std::string_view{} : c.words.front()) << c.text;
    }
}

}  // namespace
}  // namespace corv::text
