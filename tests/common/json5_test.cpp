// The JSON5 reader: each extension over JSON, the values it yields, and its
// errors with their positions.
#include "common/json/json5.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

using corv::json::parse_json5;
using nlohmann::json;

// Unwraps a document that is expected to parse. A refusal is recorded as a failure with the text
// and the reader's message, and a null value comes back, so the error is never dereferenced as a
// value and the test goes on to its other checks.
json parsed(std::string_view text) {
    auto result = parse_json5(text);
    EXPECT_TRUE(result.ok()) << text << ": " << (result.ok() ? "" : result.error().message);
    return result.ok() ? *result : json();
}

// Each accepted text is compared as a whole value. The json library's equality treats an integer
// and a float of the same value as equal, so these rows settle values only; NumberKinds settles
// how a number is stored.
TEST(Json5, AcceptedFeatures) {
    struct Case {
        const char* name;
        std::string input;
        json expected;
    };
    // Some literals are written with care. The string escapes row gives its length, 12, because
    // the text holds a zero byte that would otherwise end it. In the unicode spaces row the
    // literal is split before the 1, since a C++ hex escape would take that digit as its own. In
    // the big integers row 18446744073709551615 is the last value that fits 64 unsigned bits, and
    // one more is expected as a double.
    const Case cases[] = {
        {"plain json", R"({"a": [1, "x", true, false, null]})", json::parse(R"({"a": [1, "x", true, false, null]})")},
        {"line comment", "{\n// note\n\"a\": 1 // after\n}", json{{"a", 1}}},
        {"block comment", "/* head */ {\"a\": /* in */ 1} /* tail */", json{{"a", 1}}},
        {"trailing commas", "{\"a\": [1, 2,], \"b\": {},}", json::parse(R"({"a": [1, 2], "b": {}})")},
        {"single quotes", R"({'a': 'it"s', "b": "it's"})", json{{"a", "it\"s"}, {"b", "it's"}}},
        {"unquoted keys", "{$dollar: 1, _under: 2, camelCase9: 3, \xc3\xa9t\xc3\xa9: 4}",
         json{{"$dollar", 1}, {"_under", 2}, {"camelCase9", 3}, {"\xc3\xa9t\xc3\xa9", 4}}},
        {"reserved word keys", "{null: 1, true: 2, Infinity: 3}", json{{"null", 1}, {"true", 2}, {"Infinity", 3}}},
        {"escaped key identifier", R"({\u0061b: 1})", json{{"ab", 1}}},
        {"hex numbers", "[0x1F, 0XfF, -0x10, +0x0]", json::array({31, 255, -16, 0})},
        {"leading and trailing point", "[.5, 5., -.25, +1]", json::array({0.5, 5.0, -0.25, 1})},
        {"exponents", "[1e3, 2.5E-1, 1e+2]", json::array({1000.0, 0.25, 100.0})},
        {"string escapes", R"(['\b\f\n\r\t\v\0\'\"\\\/\q', '\x41\u00e9\ud83d\ude00'])",
         json::array({std::string("\b\f\n\r\t\v\0'\"\\/q", 12), "A\xc3\xa9\xf0\x9f\x98\x80"})},
        {"line continuation", "'one \\\ntwo \\\r\nthree'", json("one two three")},
        {"lone surrogate", R"('\ud800x')", json("\xef\xbf\xbdx")},
        {"byte order mark", "\xef\xbb\xbf{\"a\": 1}", json{{"a", 1}}},
        {"unicode spaces", "\xc2\xa0[\xe2\x80\xa8""1\x0b,\x0c 2\xe3\x80\x80]", json::array({1, 2})},
        {"last duplicate wins", "{a: 1, a: 2}", json{{"a", 2}}},
        {"big integers", "[18446744073709551615, -9223372036854775808, 18446744073709551616]",
         json::array({18446744073709551615ULL, std::numeric_limits<std::int64_t>::min(), 18446744073709551616.0})},
        {"scalar document", "  'text'  ", json("text")},
        {"invalid utf-8 replaced", "'a\xff' ", json("a\xef\xbf\xbd")},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the row's name
    // tells which feature failed.
    for (const auto& c : cases) EXPECT_EQ(parsed(c.input), c.expected) << c.name;
}

// Storage follows the spelling: an integer without a minus sign is unsigned, in hex as well, and a
// decimal point makes a float even when the value is whole, as in 1.0.
TEST(Json5, NumberKinds) {
    const json value = parsed("[1, -1, 1.0, 0x10]");
    EXPECT_TRUE(value[0].is_number_unsigned());
    // The library answers true here for signed and unsigned integers alike, so this check only
    // rules out a float.
    EXPECT_TRUE(value[1].is_number_integer());
    EXPECT_TRUE(value[2].is_number_float());
    EXPECT_TRUE(value[3].is_number_unsigned());
}

// Numbers beyond a double's range are values here and not errors: 1e400 becomes infinity and
// 1e-400 becomes zero. The strict tokenizer differs, as its read_number refuses 1e400.
TEST(Json5, SpecialNumbers) {
    const json value = parsed("[Infinity, -Infinity, +Infinity, NaN, -NaN, 1e400, 1e-400, -0.0]");
    EXPECT_EQ(value[0].get<double>(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(value[1].get<double>(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(value[2].get<double>(), std::numeric_limits<double>::infinity());
    // NaN compares unequal even to itself, so only isnan can test it. The next line shows that a
    // sign before NaN is accepted.
    EXPECT_TRUE(std::isnan(value[3].get<double>()));
    EXPECT_TRUE(std::isnan(value[4].get<double>()));
    EXPECT_EQ(value[5].get<double>(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(value[6].get<double>(), 0.0);
    // Negative zero equals 0.0, so a plain comparison would not notice a lost sign; the sign bit
    // does.
    EXPECT_TRUE(std::signbit(value[7].get<double>()));
}

// The keys are given in the reverse of the expected order, so keeping the source order would fail.
// The two keys with '@' share their first byte and are decided by the second: '/' is 0x2F and 'b'
// is 0x62, so "@/a" comes first.
TEST(Json5, ObjectKeysAreByteSorted) {
    const json value = parsed("{'~x': 1, '@b/c': 2, '@/a': 3}");
    std::string keys;
    for (const auto& [key, member] : value.items()) keys += key + " ";
    EXPECT_EQ(keys, "@/a @b/c ~x ");
}

// Lines and columns count from 1, and a text that ends too early is reported one past its last
// character: {"a": 1 has seven, so column 8. A bad number is placed at its start, a bad escape at
// its backslash, and an unterminated string or comment at its opening.
TEST(Json5, Errors) {
    struct Case {
        std::string input;
        std::string message;
    };
    // Columns count characters and not bytes. In the row with two accented letters the '#' is the
    // tenth byte but the eighth character, and column 8 is expected.
    const Case cases[] = {
        {"", "unexpected end of input at line 1 column 1"},
        {"   // only a comment", "unexpected end of input at line 1 column 21"},
        {"{\"a\": 1", "unexpected end of input at line 1 column 8"},
        {"{\n  a: 1,\n  b 2\n}", "expected ':' after an object key at line 3 column 5"},
        {"[1 2]", "expected ',' or ']' at line 1 column 4"},
        {"{a: 1 b: 2}", "expected ',' or '}' at line 1 column 7"},
        {"[1,,2]", "invalid character ',' at line 1 column 4"},
        {"{,}", "invalid character ',' at line 1 column 2"},
        {"{a: 1} x", "trailing characters after the value at line 1 column 8"},
        {"/* open", "unterminated comment at line 1 column 1"},
        {"['abc", "unterminated string at line 1 column 2"},
        {"'one\ntwo'", "line break inside a string at line 1 column 5"},
        {"'\\1'", "invalid escape sequence at line 1 column 2"},
        {"'\\01'", "invalid escape sequence at line 1 column 2"},
        {"'\\xZZ'", "invalid escape sequence at line 1 column 2"},
        {"'\\u12'", "invalid escape sequence at line 1 column 2"},
        {"[01]", "invalid number at line 1 column 2"},
        {"[1e]", "invalid number at line 1 column 2"},
        {"[.]", "invalid number at line 1 column 2"},
        {"[0x]", "invalid number at line 1 column 2"},
        {"[12abc]", "invalid number at line 1 column 2"},
        {"[-null]", "unexpected identifier 'null' at line 1 column 3"},
        {"[undefined]", "unexpected identifier 'undefined' at line 1 column 2"},
        {"[nullx]", "unexpected identifier 'nullx' at line 1 column 2"},
        {"{'a-b': 1, a-b: 2}", "expected ':' after an object key at line 1 column 13"},
        {"{1: 2}", "invalid character '1' at line 1 column 2"},
        {"['\xc3\xa9\xc3\xa9', #]", "invalid character '#' at line 1 column 8"},
        {"[\x01]", "invalid character U+0001 at line 1 column 2"},
    };
    for (const auto& c : cases) {
        const auto result = parse_json5(c.input);
        // The lines below read the error, which exists only after a refusal, so an accepted text
        // has to end the test here.
        ASSERT_FALSE(result.ok()) << c.input;
        EXPECT_EQ(result.error().kind, corv::ErrorKind::InvalidData);
        EXPECT_EQ(result.error().message, c.message) << c.input;
    }
}

// The limit is inclusive: exactly kJson5MaxDepth nested arrays still parse, and one more is
// refused.
TEST(Json5, DepthIsLimited) {
    const int limit = corv::json::kJson5MaxDepth;
    const std::string deepest_allowed = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_TRUE(parse_json5(deepest_allowed).ok());

    // Far more levels than the limit, to show that the reader stops at the first bracket too many,
    // the 513th, and does not follow the nesting to its end.
    const std::string too_deep = std::string(100000, '[') + std::string(100000, ']');
    const auto result = parse_json5(too_deep);
    ASSERT_FALSE(result.ok());
    // The numbers 512 and 513 are written out, so a change of kJson5MaxDepth needs this text
    // changed too.
    EXPECT_EQ(result.error().message, "nesting deeper than 512 levels at line 1 column 513");

    std::string objects;
    // The loop includes its upper bound, so it opens limit + 1 objects, each the value of the
    // member before it.
    for (int i = 0; i <= limit; ++i) objects += "{a:";
    EXPECT_FALSE(parse_json5(objects).ok());
}

TEST(Json5, TsconfigWithCommentsAndTrailingCommas) {
    const json value = parsed(R"(// project settings
{
  /* compiler */
  "compilerOptions": {
    baseUrl: '.',
    "paths": {
      "@/*": ["./src/*",],
      '~/*': ['./lib/*'],
    },
  },
  include: ["src/**/*",],
}
)");
    EXPECT_EQ(value["compilerOptions"]["baseUrl"], ".");
    EXPECT_EQ(value["compilerOptions"]["paths"]["@/*"], json::array({"./src/*"}));
    EXPECT_EQ(value["include"], json::array({"src/**/*"}));
}

}  // namespace
