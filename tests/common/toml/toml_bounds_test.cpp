/*
 * Checks which TOML texts are turned away before they are read: those with keys or values nested
 * too deep and those over the size limit. A table pairs generated texts with the expected verdict,
 * so that each refused shape stands beside harmless texts full of the same characters.
 */
#include "common/toml/toml_bounds.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corv::toml_bounds {
namespace {

std::string repeated(std::string_view piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

struct BoundsCase {
    std::string name;
    std::string text;
    bool refused;
};

// The bound on a dotted key is 128 parts: "a" with 127 times ".a" passes, one more is refused.
// Quoted parts and table headers count too, as do nested arrays and inline tables. Dots and
// brackets in strings, comments and floats must not add up, and depth must start afresh for each
// table, or long ordinary files would be refused.
const std::vector<BoundsCase> kCases = {
    {"ordinary_manifest", "[package]\nname = \"a.b.c\"\nversion = \"1.2.3\"\n[dependencies]\nx.workspace = true\n", false},
    {"dotted_key_of_128_parts", "a" + repeated(".a", 127) + " = 1\n", false},
    {"dotted_key_of_129_parts", "a" + repeated(".a", 128) + " = 1\n", true},
    {"quoted_dotted_key", "\"a\"" + repeated(".\"a\"", 200) + " = 1\n", true},
    {"deep_header", "[a" + repeated(".a", 200) + "]\n", true},
    {"nested_arrays", "x = " + repeated("[", 200) + repeated("]", 200) + "\n", true},
    {"nested_inline_tables", "x = " + repeated("{a = ", 200) + "1" + repeated("}", 200) + "\n", true},
    {"many_floats_on_lines", repeated("x = 1.5\n", 1000), false},
    {"float_array", "x = [" + repeated("1.5, ", 1000) + "2.5]\n", false},
    {"dots_in_strings", "x = \"" + repeated(".", 1000) + "\"\ny = '" + repeated(".", 1000) + "'\n", false},
    {"dots_in_multiline_strings", "x = \"\"\"\n" + repeated(".[", 1000) + "\n\"\"\"\ny = '''" + repeated("{.", 1000) + "'''\n",
     false},
    {"escaped_quote_in_string", "x = \"\\\"" + repeated(".", 500) + "\"\n", false},
    {"dots_in_comment", "# " + repeated(".[", 1000) + "\nx = 1\n", false},
    {"sequential_tables", repeated("[a.b]\nc = 1\n", 1000), false},
};

class TomlBounds : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(TomlBounds, RefusesOnlyTooDeepTexts) {
    EXPECT_EQ(refusal(GetParam().text).has_value(), GetParam().refused);
}

// The case names become part of the test names, so they have to be unique and use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Texts, TomlBounds, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BoundsCase>& info) { return info.param.name; });

TEST(TomlBounds, RefusesTextsOverEightMiB) {
    // A text of line breaks alone has no depth, so size is the only ground for refusal. Exactly
    // max_bytes is still accepted.
    const std::string big(max_bytes + 1, '\n');
    EXPECT_EQ(refusal(big), "TOML document larger than 8 MiB");
    EXPECT_FALSE(refusal(std::string(max_bytes, '\n')).has_value());
}

TEST(TomlBounds, WarningNamesTheFile) {
    EXPECT_EQ(not_read_warning("Cargo.toml", "why"), "[corvane][warn] Cargo.toml: not read: why\n");
}

}  // namespace
}  // namespace corv::toml_bounds
