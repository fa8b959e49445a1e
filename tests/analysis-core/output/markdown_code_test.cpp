// Repository text as Markdown code: whatever backticks, pipes, line breaks
// or HTML it holds, it stays one literal code span (or one fenced block).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/markdown_code.h"

namespace corv::output {
namespace {

// Compares whole code spans against a table of texts and places, then checks the fence of a code
// block by itself. A span's fence is one backtick longer than the longest run in its text, so
// nothing inside can close it. In these cases the place changes only how a pipe is written.
struct SpanCase {
    std::string name;
    std::string text;
    MarkdownPlace place;
    std::string expected;
};

void PrintTo(const SpanCase& c, std::ostream* out) { *out << c.name; }

class CodeSpan : public ::testing::TestWithParam<SpanCase> {};
TEST_P(CodeSpan, FencesTheText) {
    EXPECT_EQ(markdown_code_span(GetParam().text, GetParam().place), GetParam().expected);
}

// Markdown strips one space from each end of a span, unless the span is all spaces. So " a " gains
// an extra pair to survive, while two lone spaces need none. A backtick at either end is padded
// too, or it would join the fence.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeSpan,
    ::testing::ValuesIn(std::vector<SpanCase>{
        {"plain", "src/a.ts", MarkdownPlace::Text, "`src/a.ts`"},
        {"empty", "", MarkdownPlace::Text, "``"},
        {"inner_backtick", "a`b", MarkdownPlace::Text, "``a`b``"},
        {"longest_run_wins", "a``b`c", MarkdownPlace::Text, "```a``b`c```"},
        {"leading_backtick_padded", "`a", MarkdownPlace::Text, "`` `a ``"},
        {"trailing_backtick_padded", "a`", MarkdownPlace::Text, "`` a` ``"},
        {"spaces_at_both_ends_kept", " a ", MarkdownPlace::Text, "`  a  `"},
        {"only_spaces_unpadded", "  ", MarkdownPlace::Text, "`  `"},
        {"html_stays_code", "<img src=x>", MarkdownPlace::Text, "`<img src=x>`"},
        {"pipe_in_text_kept", "a|b", MarkdownPlace::Text, "`a|b`"},
        {"pipe_in_cell_escaped", "a|b", MarkdownPlace::TableCell, "`a\\|b`"},
        {"hostile_cell", "a`b|<img src=x>.ts", MarkdownPlace::TableCell, "``a`b\\|<img src=x>.ts``"},
        {"line_break_in_cell_shown", "a`b|<img src=x>\n.ts", MarkdownPlace::TableCell, "``a`b\\|<img src=x>\\n.ts``"},
        {"blank_line_in_text_shown", "a\n\n<img src=x>", MarkdownPlace::Text, "`a\\n\\n<img src=x>`"},
        {"controls_shown", "a\x1b[2J\r\xc2\x9b", MarkdownPlace::Text, "`a\\x1b[2J\\r\\xc2\\x9b`"},
    }),
    [](const auto& info) { return info.param.name; });

// Three backticks are the minimum, so runs of one or two change nothing; a run of six gives seven.
TEST(CodeFence, OutrunsEveryBacktickRunOfTheBody) {
    EXPECT_EQ(markdown_code_fence("corv dead\n"), "```");
    EXPECT_EQ(markdown_code_fence("a ` b ``\n"), "```");
    EXPECT_EQ(markdown_code_fence("```\nrm -rf\n```\n"), "````");
    EXPECT_EQ(markdown_code_fence("x `````` y\n"), "```````");
}

}  // namespace
}  // namespace corv::output
