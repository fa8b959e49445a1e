// Values shown inside command lines read as one shell word.
#include <gtest/gtest.h>

#include <string>

#include "common/text/shell_quote.h"

namespace corv::text {
namespace {

struct QuoteCase {
    std::string value;
    std::string quoted;
};

class ShellQuote : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(ShellQuote, QuotesOnlyWhatTheShellWouldRead) { EXPECT_EQ(shell_quote(GetParam().value), GetParam().quoted); }

// One character outside the plain set, even a letter such as "\xc3\xa9", puts the whole value in
// single quotes, where the shell expands nothing. A single quote cannot stand inside them, so
// "it's" closes them, adds the quote within double quotes and opens them again. The empty value
// becomes '' because a bare one would vanish as an argument.
INSTANTIATE_TEST_SUITE_P(
    Values, ShellQuote,
    ::testing::Values(QuoteCase{"src/app/main.ts", "src/app/main.ts"},
                      QuoteCase{"@scope/pkg-name_v2:1,x=y+z%", "@scope/pkg-name_v2:1,x=y+z%"},
                      QuoteCase{"my file.ts", "'my file.ts'"},
                      QuoteCase{"it's", "'it'\"'\"'s'"},
                      QuoteCase{"$(rm -rf ~)", "'$(rm -rf ~)'"},
                      QuoteCase{"a;b`c`\nd", "'a;b`c`\nd'"},
                      QuoteCase{"", "''"},
                      QuoteCase{"caf\xc3\xa9", "'caf\xc3\xa9'"}));

// Generated scripts quote every path, the same way.
TEST(ShellSingleQuote, AlwaysQuoted) {
    EXPECT_EQ(shell_single_quote("src/a.ts"), "'src/a.ts'");
    // Here the inner quote is written as \' between two quoted pieces, unlike in shell_quote; the
    // shell joins the pieces into the same single word.
    EXPECT_EQ(shell_single_quote("it's $(x)"), "'it'\\''s $(x)'");
    EXPECT_EQ(shell_single_quote(""), "''");
}

}  // namespace
}  // namespace corv::text
