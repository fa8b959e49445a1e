// Paths percent-encoded for links (every "/" encoded) and for URI references
// (folders kept): unreserved bytes stay, every other byte is "%XX".
#include <gtest/gtest.h>

#include <string>

#include "common/text/percent_encoding.h"

namespace corv::text {
namespace {

struct EncodingCase {
    std::string text;
    std::string link;       // Slash::encoded
    std::string reference;  // Slash::kept
};

class PercentEncoding : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(PercentEncoding, EncodesEveryReservedByte) {
    const EncodingCase& c = GetParam();
    EXPECT_EQ(percent_encode(c.text), c.link);
    std::string link;
    append_percent_encoded(link, c.text, Slash::encoded);
    EXPECT_EQ(link, c.link);
    std::string reference;
    append_percent_encoded(reference, c.text, Slash::kept);
    EXPECT_EQ(reference, c.reference);
}

INSTANTIATE_TEST_SUITE_P(
    Values, PercentEncoding,
    ::testing::Values(EncodingCase{"", "", ""},
                      EncodingCase{"AZaz09-._~", "AZaz09-._~", "AZaz09-._~"},
                      EncodingCase{"/src/a b.ts", "%2Fsrc%2Fa%20b.ts", "/src/a%20b.ts"},
                      EncodingCase{"a?b#c%d&e+f=g", "a%3Fb%23c%25d%26e%2Bf%3Dg", "a%3Fb%23c%25d%26e%2Bf%3Dg"},
                      EncodingCase{"caf\xc3\xa9\xff", "caf%C3%A9%FF", "caf%C3%A9%FF"},
                      EncodingCase{std::string("a\0\x1f\x7f\\", 5), "a%00%1F%7F%5C", "a%00%1F%7F%5C"}));

// What the text is appended to stays in front.
TEST(PercentEncoding, AppendsAfterWhatIsThere) {
    std::string link = "corvane://open?f=";
    append_percent_encoded(link, "src/x y.ts", Slash::encoded);
    EXPECT_EQ(link, "corvane://open?f=src%2Fx%20y.ts");
}

}  // namespace
}  // namespace corv::text
