/*
 * Checks how a tool call's argument text becomes a typed parameter record or an error message.
 * `decode_params` returns a variant of the two; tests of good input assert which one it holds
 * before reading it, and tests of bad input compare the message through a helper. Together they
 * pin the defaults, the lenient forms that are accepted, the aliases and the exact wording of
 * failures.
 */
#include "mcp-server/src/catalogue/param_decoder.h"

#include <gtest/gtest.h>

namespace corv::mcp {
namespace {

// Gives the error message, or a fixed text when decoding succeeded, so that an input accepted by
// mistake fails the comparison with a readable value.
template <class R>
std::string failure_of(std::optional<std::string_view> arguments) {
    auto decoded = decode_params<R>(arguments);
    if (auto* failure = std::get_if<std::string>(&decoded)) return *failure;
    return "(decoded)";
}

// nullopt stands for a call without any arguments. It decodes like an empty object, which works
// here because no member of this record is required.
TEST(ParamDecoder, MissingArgumentsTakeTheDefaults) {
    auto decoded = decode_params<TreeParams>(std::nullopt);
    ASSERT_TRUE(std::holds_alternative<TreeParams>(decoded));
    const auto& params = std::get<TreeParams>(decoded);
    EXPECT_EQ(params.depth, 3u);
    EXPECT_EQ(params.loc_threshold, 500u);
    EXPECT_FALSE(params.force_no_git);
    EXPECT_EQ(params.project, default_project());
}

TEST(ParamDecoder, UnknownMembersAreIgnored) {
    // The unknown member holds a nested object and must be skipped whole. The depth also arrives
    // as the string "1" and is still read as the number 1.
    auto decoded = decode_params<TreeParams>(R"({"verbose":{"deep":[1,2]},"depth":"1"})");
    ASSERT_TRUE(std::holds_alternative<TreeParams>(decoded));
    EXPECT_EQ(std::get<TreeParams>(decoded).depth, 1u);
}

TEST(ParamDecoder, MessagesNameTheFieldWithoutAPosition) {
    EXPECT_EQ(failure_of<SliceParams>("{}"), "missing field `file`");
    // Numbers may come as strings, so the complaint is about the content, `five`, and not about
    // the type. A boolean gets no such leniency: "yes" is refused as a string.
    EXPECT_EQ(failure_of<FindParams>(R"({"name":"x","limit":"five"})"), "invalid number: five");
    EXPECT_EQ(failure_of<TreeParams>(R"({"depth":1,"depth":2})"), "duplicate field `depth`");
    EXPECT_EQ(failure_of<TreeParams>(R"({"project":5})"), "invalid type: integer `5`, expected a string");
    EXPECT_EQ(failure_of<TreeParams>(R"({"force_no_git":"yes"})"),
              "invalid type: string \"yes\", expected a boolean");
    EXPECT_EQ(failure_of<ContextParams>(R"({"format":"yaml"})"), "unknown variant `yaml`, expected `json` or `markdown`");
    EXPECT_EQ(failure_of<TreeParams>("[]"), "invalid type: sequence, expected struct TreeParams");
}

// `slim`, `types`, `tasks` and `scopes` are other names for `count_only`, `kinds`, `task` and
// `scope`. The value must land in the member whichever name the caller used.
TEST(ParamDecoder, AliasesFillTheirMemberAndCountAsIt) {
    auto find = decode_params<FindParams>(R"({"name":"x","slim":true})");
    ASSERT_TRUE(std::holds_alternative<FindParams>(find));
    EXPECT_TRUE(std::get<FindParams>(find).count_only);
    auto kinds = decode_params<SuppressionsParams>(R"({"types":["noqa","allow"]})");
    ASSERT_TRUE(std::holds_alternative<SuppressionsParams>(kinds));
    EXPECT_EQ(std::get<SuppressionsParams>(kinds).kinds, (std::vector<std::string>{"noqa", "allow"}));
    auto tasks = decode_params<PrismParams>(R"({"tasks":["auth","login"]})");
    ASSERT_TRUE(std::holds_alternative<PrismParams>(tasks));
    EXPECT_EQ(std::get<PrismParams>(tasks).task, (std::vector<std::string>{"auth", "login"}));
    auto scopes = decode_params<ContextParams>(R"({"scopes":["src"],"format":"markdown"})");
    ASSERT_TRUE(std::holds_alternative<ContextParams>(scopes));
    EXPECT_EQ(std::get<ContextParams>(scopes).scope, (std::vector<std::string>{"src"}));
    EXPECT_EQ(std::get<ContextParams>(scopes).format, ContextFormat::markdown);

    // An alias and its member are one field, so giving both is a duplicate even where the values
    // agree, as the two empty lists do. The message uses the member's name, not the alias the
    // caller wrote.
    EXPECT_EQ(failure_of<FindParams>(R"({"name":"x","count_only":true,"slim":false})"), "duplicate field `count_only`");
    EXPECT_EQ(failure_of<SuppressionsParams>(R"({"kind":[],"kinds":[]})"), "duplicate field `kinds`");
}

TEST(ParamDecoder, OptionalMembersTakeNull) {
    // For an optional member null means the same as leaving it out, so both end up without a
    // value.
    auto decoded = decode_params<FindParams>(R"({"name":"x","min_score":null,"lang":null,"file":"a.ts"})");
    ASSERT_TRUE(std::holds_alternative<FindParams>(decoded));
    const auto& params = std::get<FindParams>(decoded);
    EXPECT_FALSE(params.min_score.has_value());
    EXPECT_FALSE(params.lang.has_value());
    EXPECT_EQ(params.file, std::optional<std::string>("a.ts"));
    // An integer is accepted where a double is expected: 1 becomes 1.0.
    auto score = decode_params<FindParams>(R"({"name":"x","min_score":1})");
    ASSERT_TRUE(std::holds_alternative<FindParams>(score));
    EXPECT_EQ(std::get<FindParams>(score).min_score, std::optional<double>(1.0));
}

}  // namespace
}  // namespace corv::mcp
