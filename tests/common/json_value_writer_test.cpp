// Generic values written through the streaming writer.
#include "common/json/value_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using corv::json::Style;
using corv::json::value_to_text;
using nlohmann::json;

TEST(JsonValueWriter, KeysComeOutByteSorted) {
    // The insertion order is mixed up so that it cannot pass for the sorted one. By first byte the
    // keys are A (0x41), _ (0x5F), a (0x61), z (0x7A) and 0xC3, which puts the underscore between
    // the upper and lower case letters.
    json value;
    value["zeta"] = 1;
    value["Alpha"] = 2;
    value["alpha"] = 3;
    value["\xc3\xa9"] = 4;  // non-ASCII sorts after every ASCII key
    value["_"] = 5;
    EXPECT_EQ(value_to_text(value, Style::compact), "{\"Alpha\":2,\"_\":5,\"alpha\":3,\"zeta\":1,\"\xc3\xa9\":4}");
}

TEST(JsonValueWriter, NumbersKeepTheirKind) {
    // Each element keeps the kind of its C++ type: 3.0 is a double and is written with its
    // fraction, while 0 is an integer and has none. NaN has no JSON form and becomes null.
    const json value = json::array({std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::int64_t>::min(),
                                    -1, 0, 3.0, 0.1, std::numeric_limits<double>::quiet_NaN(), 1e21});
    EXPECT_EQ(value_to_text(value, Style::compact),
              "[18446744073709551615,-9223372036854775808,-1,0,3.0,0.1,null,1e21]");
}

TEST(JsonValueWriter, ParsedBigUnsignedStaysExact) {
    // The unsigned value would lose digits as a double. 2.50 is kept as a number and not as text,
    // so it comes back as 2.5.
    const json value = json::parse(R"({"big": 18446744073709551615, "neg": -5, "f": 2.50})");
    EXPECT_EQ(value_to_text(value, Style::compact), R"({"big":18446744073709551615,"f":2.5,"neg":-5})");
}

TEST(JsonValueWriter, PrettyNestedLayout) {
    const json value = json::parse(R"({"b": [1, {"c": "x\ny"}, []], "a": {}, "n": null, "t": true})");
    // With no style given the layout is pretty. Empty containers stay on one line even inside an
    // indented parent.
    EXPECT_EQ(value_to_text(value),
              "{\n"
              "  \"a\": {},\n"
              "  \"b\": [\n"
              "    1,\n"
              "    {\n"
              "      \"c\": \"x\\ny\"\n"
              "    },\n"
              "    []\n"
              "  ],\n"
              "  \"n\": null,\n"
              "  \"t\": true\n"
              "}");
}

TEST(JsonValueWriter, ScalarsAtTopLevel) {
    EXPECT_EQ(value_to_text(json("a/b")), R"("a/b")");
    EXPECT_EQ(value_to_text(json(nullptr)), "null");
    EXPECT_EQ(value_to_text(json::array()), "[]");
    EXPECT_EQ(value_to_text(json::object()), "{}");
}

}  // namespace
