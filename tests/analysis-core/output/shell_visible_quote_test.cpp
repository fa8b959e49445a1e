// Shell words of generated scripts: what bash reads back is the value, byte
// for byte, and a value with control characters is written without them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/shell_visible_quote.h"
#include "platform/process.h"

namespace corv::output {
namespace {

// Each case is checked twice: the quoted word must match the expected text exactly, and a real
// bash must turn that word back into the original value. The test therefore needs bash to be
// available to run_process.
struct QuoteCase {
    std::string name;
    std::string value;
    std::string word;  // bash_word's text
};

void PrintTo(const QuoteCase& c, std::ostream* out) { *out << c.name; }

class BashWord : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(BashWord, WritesNoControlByteAndBashReadsTheValue) {
    const QuoteCase& c = GetParam();
    const std::string word = bash_word(c.value);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(bash_single_quoted(c.value), c.word.starts_with("$'") ? c.word : "'" + c.value + "'");
    platform::ProcessSpec spec;
    // printf %s adds no newline, so the output can be compared byte for byte.
    spec.argv = {"bash", "-c", "printf %s " + word};
    const platform::ProcessResult read = platform::run_process(spec).value();
    ASSERT_TRUE(read.success()) << read.stderr_text;
    EXPECT_EQ(read.stdout_text, c.value);
}

// Bash reads at most two hex digits after \x, so \x1bff is one escape followed by the text ff.
INSTANTIATE_TEST_SUITE_P(
    Cases, BashWord,
    ::testing::ValuesIn(std::vector<QuoteCase>{
        {"plain", "src/a.ts", "src/a.ts"},
        {"space_stays_single_quoted", "my file.ts", "'my file.ts'"},
        {"escape_sequence", "src/\x1b[2Jx.ts", "$'src/\\x1b[2Jx.ts'"},
        {"quote_and_backslash_beside_a_bell", "it's\\\a", "$'it\\'s\\\\\\x07'"},
        {"line_break", "a\nb", "$'a\\nb'"},
        {"hex_digit_after_an_escape", "\x1b" "ff", "$'\\x1bff'"},
        {"c1_control", "a\xc2\x9b" "b", "$'a\\xc2\\x9bb'"},
        {"not_utf8", "a\xff", "$'a\\xff'"},
    }),
    [](const ::testing::TestParamInfo<QuoteCase>& info) { return info.param.name; });

}  // namespace
}  // namespace corv::output
