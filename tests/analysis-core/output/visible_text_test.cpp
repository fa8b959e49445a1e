// Repository text on a terminal: control characters and bytes that are not
// UTF-8 become visible escapes; everything else passes unchanged.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/visible_text.h"

namespace corv::output {
namespace {

// Compares the escaped form of single texts, then checks the variant that leaves line breaks
// standing. Escapes are written byte by byte, so one character can become several: the two bytes
// of a C1 control give \xc2\x9b.
struct VisibleCase {
    std::string name;
    std::string text;
    std::string expected;
};

void PrintTo(const VisibleCase& c, std::ostream* out) { *out << c.name; }

class Visible : public ::testing::TestWithParam<VisibleCase> {};
TEST_P(Visible, Escapes) { EXPECT_EQ(visible(GetParam().text), GetParam().expected); }

// The neighbours kept, U+2029, U+202F and U+2065, lie just outside the escaped bidi ranges and
// catch a range that is one too wide. The NUL case passes a length of 4, because a plain literal
// would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Cases, Visible,
    ::testing::ValuesIn(std::vector<VisibleCase>{
        {"plain", "src/a.ts", "src/a.ts"},
        {"escape_sequence", "\x1b[2J\x1b[31mRED.ts", "\\x1b[2J\\x1b[31mRED.ts"},
        {"line_breaks_and_tab", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"nul_and_del", std::string("a\0b\x7f", 4), "a\\x00b\\x7f"},
        {"c1_control", "a\xc2\x9b" "31m", "a\\xc2\\x9b31m"},
        {"bidi_override", "evil\xe2\x80\xaets.exe", "evil\\xe2\\x80\\xaets.exe"},
        {"bidi_isolate", "a\xe2\x81\xa6" "b\xe2\x81\xa9", "a\\xe2\\x81\\xa6b\\xe2\\x81\\xa9"},
        {"bidi_neighbours_kept", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5", "\xe2\x80\xa9\xe2\x80\xaf\xe2\x81\xa5"},
        {"invalid_bytes", "a\xff\xc3", "a\\xff\\xc3"},
        {"unicode_kept", "caf\xc3\xa9/\xe2\x86\x92.ts", "caf\xc3\xa9/\xe2\x86\x92.ts"},
        {"backslash_kept", "dir\\file", "dir\\file"},
    }),
    [](const ::testing::TestParamInfo<VisibleCase>& info) { return info.param.name; });

// Only the newline is spared here; the tab before it is still escaped, whereas visible would also
// write the newline as \n.
TEST(VisibleLines, KeepsTheLineBreaksBetweenLines) {
    EXPECT_EQ(visible_lines("first \x1b[2J\nsecond\t\n"), "first \\x1b[2J\nsecond\\t\n");
}

}  // namespace
}  // namespace corv::output
