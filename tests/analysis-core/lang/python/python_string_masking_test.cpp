// The masking of comments and triple-quoted strings that the line reader
// and the semantic pass share.
#include "lang/python/string_masking.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace corv::lang::python {
namespace {

TEST(FindTripleQuote, SkipsLiteralsAndTheOtherDelimiter) {
    const std::vector<std::tuple<std::string, std::string, std::optional<std::size_t>>> cases = {
        {"x = '''doc", "'''", 4},    {"s = \"'''\" + '''", "'''", 12},
        {"\"\"\"a''' ", "'''", 4},   {"it's ''' here", "'''", std::nullopt},
        {"a = '\\'' '''", "'''", 9}, {"plain", "\"\"\"", std::nullopt},
    };
    for (const auto& [line, delimiter, at] : cases) EXPECT_EQ(find_triple_quote(line, delimiter), at) << line;
}

TEST(MaskPythonSource, KeepsOneLinePerLine) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"x = 1  # note\ny = '#'\n", "x = 1  \ny = '#'\n"},
        {"def f():\n    \"\"\"Doc.\n    def hidden(): pass\n    \"\"\"\n    return 1\n",
         "def f():\n    \n\n\n    return 1\n"},
        {"a = '''one''' + '''two'''\n", "a =  + '''two'''\n"},
        {"s = \"\"\"x\"\"\" ; t = 2\n", "s =  ; t = 2\n"},
        // A ''' anywhere on the line opens the block, before an earlier """.
        {"x = \"\"\"a\"\"\" + '''b'''\n", "x = \"\"\"a\"\"\" + \n"},
        {"'''\nit's ''' still\nmasked\n'''\nshown\n", "\n\n\n\nshown\n"},
        {"x = 1\r\n", "x = 1\n"},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(mask_python_source(input), expected) << input;
}

}  // namespace
}  // namespace corv::lang::python
