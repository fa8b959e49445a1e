// The strict reading of custom-request params: by name or position, with
// the serde-style texts agents see in -32602 answers.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "language-server/src/protocol/param_decoder.h"
#include "language-server/src/protocol/param_records.h"

namespace corv::lsp::protocol {
namespace {

// One row of the table below. The description is held as a function pointer, not as a reference,
// so building the table at start-up doesn't run it and it is fetched when the test calls record().
struct DecodeCase {
    std::string name;
    const RecordDescription& (*record)();
    std::string params;
    // The decoded record, or the error text when it starts with "!".
    std::string expect;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// DecodeCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.params; }

class Decode : public ::testing::TestWithParam<DecodeCase> {};

// Runs a row down one of two paths, picked by the first character of expect. JSON text can't begin
// with "!", so the mark never collides with an expected record. An expect string must not be
// empty, because front() needs a character.
TEST_P(Decode, Reads) {
    const DecodeCase& c = GetParam();
    auto decoded = decode_params(c.record(), c.params);
    if (c.expect.front() == '!') {
        ASSERT_FALSE(decoded) << decoded->dump();
        EXPECT_EQ(decoded.error().message, c.expect.substr(1));
    } else {
        ASSERT_TRUE(decoded) << decoded.error().message;
        // Both sides are compared as parsed values, so member order and line breaks in the
        // expected text don't matter, while a default that is missing or extra does.
        EXPECT_EQ(*decoded, nlohmann::json::parse(c.expect));
    }
}

// Rows come in contrasting pairs. A short array is filled with defaults if what is left out is
// optional: ["p"] works for health, but [] fails for slice, whose target is required. Null is
// accepted for depth and refused for include_top_risks. 4294967296 is 2^32, one past u32, while
// 18446744073709551615 is 2^64-1 and must come back exact. The duplicate row needs a decoder that
// works on the text, since a parsed nlohmann object would keep one target. The undeclared colour
// member is skipped, nested value included.
const std::vector<DecodeCase> kCases = {
    {"health_empty", health_params, "{}", R"({"project":null,"include_top_risks":false})"},
    {"health_positional", health_params, "[null,true]", R"({"project":null,"include_top_risks":true})"},
    {"health_positional_short", health_params, "[\"p\"]", R"({"project":"p","include_top_risks":false})"},
    {"health_too_long", health_params, "[null,true,1]", "!invalid length 3, expected fewer elements in array"},
    {"health_string", health_params, "\"x\"", "!invalid type: string \"x\", expected struct HealthParams"},
    {"health_flag_null", health_params, R"({"include_top_risks":null})", "!invalid type: null, expected a boolean"},
    {"slice_missing_target", slice_params, "{}", "!missing field `target`"},
    {"slice_duplicate_target", slice_params, R"({"target":"a.ts","target":"b.ts"})", "!duplicate field `target`"},
    {"slice_undeclared_member", slice_params, R"({"target":"a.ts","colour":{"deep":[1]}})",
     R"({"target":"a.ts","consumers":false,"depth":null,"project":null,"cursor":null,"chunk_size":null})"},
    {"slice_wrong_type", slice_params, R"({"target":5})", "!invalid type: integer `5`, expected a string"},
    {"slice_negative_count", slice_params, R"({"target":"a","depth":-1})",
     "!invalid value: integer `-1`, expected usize"},
    {"slice_fraction", slice_params, R"({"target":"a","chunk_size":2.5})",
     "!invalid type: floating point `2.5`, expected usize"},
    {"slice_positional_missing_required", slice_params, "[]",
     "!invalid length 0, expected struct SliceParams with 6 elements"},
    {"workspaces_object", workspaces_params, R"({"anything":1})", "{}"},
    {"workspaces_empty_array", workspaces_params, "[]", "{}"},
    {"workspaces_one_element", workspaces_params, "[1]", "!invalid length 1, expected fewer elements in array"},
    {"workspaces_string", workspaces_params, "\"x\"", "!invalid type: string \"x\", expected struct WorkspacesParams"},
    {"find_mode_default", find_params, R"({"query":"q"})",
     R"({"query":"q","mode":"single","lang":null,"file":null,"dead_only":false,"exported_only":false,"limit":null,
         "project":null,"cursor":null,"chunk_size":null,"whole_token":false,"group_by_file":false,
         "count_only":false,"slim":false,"offset":0,"symbol_id":null})"},
    {"find_mode_null", find_params, R"({"query":"q","mode":null})", "!invalid type: null, expected a string"},
    {"symbol_context_position", symbol_context_params, R"({"file":"a.ts","position":{"line":3,"character":4}})",
     R"({"file":"a.ts","position":{"line":3,"character":4},"symbol":null,"body_max_lines":null,
         "occurrence_limit":null,"same_file_only":false,"offset":0,"whole_token":false,"project":null})"},
    {"symbol_context_position_missing_line", symbol_context_params, R"({"file":"a.ts","position":{"character":4}})",
     "!missing field `line`"},
    {"symbol_context_line_too_large", symbol_context_params,
     R"({"file":"a","position":{"line":4294967296,"character":0}})",
     "!invalid value: integer `4294967296`, expected u32"},
    {"context_pack_lists", context_pack_params, R"({"cards":["core","risk"],"scope":null,"with_sorrel":true})",
     R"({"project":null,"cursor":null,"cards":["core","risk"],"scope":null,"task":null,"with_sorrel":true,
         "no_sorrel":false})"},
    {"context_pack_list_of_numbers", context_pack_params, R"({"cards":[1]})",
     "!invalid type: integer `1`, expected a string"},
    {"sorrel_hours", sorrel_params, R"({"scope":"file","hours":18446744073709551615})",
     R"({"scope":"file","target":null,"symbol_id":null,"kinds":null,"hours":18446744073709551615,"limit":null,
         "project":null})"},
    {"ast_query_defaults", ast_query_params, R"json({"query":"(x)","scope":{"glob":"*.ts"}})json",
     R"json({"language":"auto","query":"(x)","scope":{"paths":null,"glob":"*.ts"},"limit":null,"project":null})json"},
    {"follow_scope_required", follow_params, R"({"handler":"h"})", "!missing field `scope`"},
    {"diff_positional", diff_params, R"(["epoch",null,"c",5])",
     R"({"since":"epoch","project":null,"cursor":"c","chunk_size":5})"},
    {"trailing_text", health_params, "{} x", "!trailing characters"},
};

// The row name becomes part of the test name, so it must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Params, Decode, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeErrors, KeepTheirPositionForCursorMessages) {
    auto decoded = decode_params(health_params(), "{\n \"project\": 5}");
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.error().line, 2u);
}

}  // namespace
}  // namespace corv::lsp::protocol
