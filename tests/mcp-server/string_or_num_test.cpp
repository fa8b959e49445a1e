/*
 * Feeds JSON argument texts for a tree call through decode_params and checks either the decoded
 * depth or the exact error text. One parameterised body serves the table of cases, and the
 * alternative held by a row's expected value picks the branch that is checked. A number and a
 * numeric string both have to end up as the same unsigned 64-bit depth.
 */
#include "mcp-server/src/catalogue/string_or_num.h"

#include <gtest/gtest.h>

#include "mcp-server/src/catalogue/param_decoder.h"

namespace corv::mcp {
namespace {

struct CountCase {
    std::string name;
    std::string arguments;  // of a tree call
    // Holding a number means decoding must succeed with that depth; holding a string means it must
    // fail with exactly that text.
    std::variant<std::uint64_t, std::string> expected;
};

class StringOrNumCases : public ::testing::TestWithParam<CountCase> {};

TEST_P(StringOrNumCases, DecodesDepth) {
    const auto& test_case = GetParam();
    auto decoded = decode_params<TreeParams>(test_case.arguments);
    if (const auto* count = std::get_if<std::uint64_t>(&test_case.expected)) {
        // Has to be a fatal assertion: std::get on the next line would throw if decoding had
        // failed. The streamed error text is evaluated on failure alone, when decoded does hold a
        // string.
        ASSERT_TRUE(std::holds_alternative<TreeParams>(decoded)) << std::get<std::string>(decoded);
        EXPECT_EQ(std::get<TreeParams>(decoded).depth, *count);
    } else {
        ASSERT_TRUE(std::holds_alternative<std::string>(decoded));
        EXPECT_EQ(std::get<std::string>(decoded), std::get<std::string>(test_case.expected));
    }
}

// Expected for JSON values that are neither an unsigned integer nor a string, 5.0 included. A
// string that fails to parse gets "invalid number: " plus its original text instead, padding kept,
// so " x " leaves two spaces after the colon.
const std::string untagged = "data did not match any variant of untagged enum StringOrNum";

INSTANTIATE_TEST_SUITE_P(
    Mcp, StringOrNumCases,
    ::testing::Values(CountCase{"number", R"({"depth":5})", std::uint64_t{5}},
                      CountCase{"text", R"({"depth":"5"})", std::uint64_t{5}},
                      CountCase{"padded_text", R"({"depth":" 5 "})", std::uint64_t{5}},
                      CountCase{"plus", R"({"depth":"+5"})", std::uint64_t{5}},
                      CountCase{"largest", R"({"depth":"18446744073709551615"})", std::uint64_t{18446744073709551615u}},
                      CountCase{"too_large", R"({"depth":"18446744073709551616"})",
                                std::string("invalid number: 18446744073709551616")},
                      CountCase{"negative", R"({"depth":-5})", untagged},
                      CountCase{"fraction", R"({"depth":5.0})", untagged},
                      CountCase{"boolean", R"({"depth":true})", untagged},
                      CountCase{"null", R"({"depth":null})", untagged},
                      CountCase{"array", R"({"depth":[5]})", untagged},
                      CountCase{"word", R"({"depth":"five"})", std::string("invalid number: five")},
                      CountCase{"empty", R"({"depth":""})", std::string("invalid number: ")},
                      CountCase{"lone_plus", R"({"depth":"+"})", std::string("invalid number: +")},
                      CountCase{"negative_text", R"({"depth":"-1"})", std::string("invalid number: -1")},
                      CountCase{"fraction_text", R"({"depth":"1.5"})", std::string("invalid number: 1.5")},
                      CountCase{"underscore", R"({"depth":"1_000"})", std::string("invalid number: 1_000")},
                      CountCase{"padded_word", R"({"depth":" x "})", std::string("invalid number:  x ")}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::mcp
