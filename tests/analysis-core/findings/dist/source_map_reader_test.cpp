// Reading source maps: the mappings decoder (running totals, dropped and
// partial segments, wrapping), source path normalisation and root joins, and
// the reader's errors, member rules and memory behaviour over large members.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "findings/dist/source_map_reader.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::dist {
namespace {

using testing::TempDir;

// Checks source map reading from the inside out: first the mappings decoder on bare strings, then
// the clean-up of source paths, then read_source_map on files written to a temporary folder.
// decode_all gathers the segments that the decoder hands to its callback, and `seg` builds the
// expected ones. The tables hold one rule per row, so a failure points at the rule that broke.
std::vector<MappingSegment> decode_all(std::string_view text) {
    std::vector<MappingSegment> segments;
    decode_mappings(text, [&segments](const MappingSegment& segment) { segments.push_back(segment); });
    return segments;
}

using Field = std::optional<std::int32_t>;
// After the generated line, the arguments follow the order of the encoded fields: column, source,
// source line, source column, name. Positions are 0-based, and a field left out means that the
// segment did not carry it, which differs from carrying 0.
MappingSegment seg(std::uint64_t line, std::int32_t column, Field source = {}, Field source_line = {},
                   Field source_column = {}, Field name = {}) {
    MappingSegment segment;
    segment.generated_line = line;
    segment.generated_column = column;
    segment.source_index = source;
    segment.source_line = source_line;
    segment.source_column = source_column;
    segment.name_index = name;
    return segment;
}

// `name` becomes part of the test's name, so it must be unique in the table and use only letters,
// digits and underscores.
struct DecodeCase {
    std::string name;
    std::string mappings;
    std::vector<MappingSegment> expected;
};

const std::vector<DecodeCase> kDecodeCases = {
    {"empty_text", "", {}},
    {"continuation_gB_is_16", "gB", {seg(0, 16)}},
    {"negative_hB_is_minus_16", "hB", {seg(0, -16)}},
    {"totals_carry_across_lines",
     "AAAA;;AACA",
     {seg(0, 0, 0, 0, 0), seg(2, 0, 0, 1, 0)}},
    {"name_then_column_step",
     "AAAAA,CAAC",
     {seg(0, 0, 0, 0, 0, 0), seg(0, 1, 0, 0, 1)}},
    {"bad_character_consumed_as_absent_field",
     "A!AA",
     {seg(0, 0, std::nullopt, 0, 0)}},
    {"bad_first_character_drops_segment", "!AAA,C", {seg(0, 1)}},
    {"empty_segments_and_semicolon_runs", ",,A;;;,C,", {seg(0, 0), seg(3, 1)}},
    {"column_restarts_each_line", "C;C", {seg(0, 1), seg(1, 1)}},
    {"continuation_running_into_end_is_absent", "AAg", {seg(0, 0, 0)}},
    // 39 continuation digits then a last one at shift 194, taken modulo 32.
    {"forty_digit_continuation_wraps", std::string(39, 'g') + "B", {seg(0, 4)}},
};

class DecodeMappings : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeMappings, Segments) { EXPECT_EQ(decode_all(GetParam().mappings), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Table, DecodeMappings, ::testing::ValuesIn(kDecodeCases),
                         [](const auto& info) { return info.param.name; });

TEST(DecodeMappings, SourceLineTotalsWrapAt32Bits) {
    // +2^31-1 then +1 wraps to the smallest 32-bit value.
    const std::vector<MappingSegment> segments = decode_all("AA+/////D,AAC");
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].source_line, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(segments[1].source_line, std::numeric_limits<std::int32_t>::min());
}

struct PathCase {
    std::string source;
    std::string expected;
};

// Only a leading "./" is removed: "my-app/./src/a.ts" keeps the one inside, and ".." is not folded
// either. A `file` address keeps the slash of its absolute path, whereas the `webpack` and `vite`
// forms with three slashes become relative.
const std::vector<PathCase> kPathCases = {
    {"webpack:///./src/App.tsx?abc", "src/App.tsx"},
    {"webpack://my-app/./src/a.ts", "my-app/./src/a.ts"},
    {"file:///home/u/p/a.ts", "/home/u/p/a.ts"},
    {"/@fs/home/u/a.ts", "home/u/a.ts"},
    {"src\\x\\a.ts#L3", "src/x/a.ts"},
    {"././a.ts", "a.ts"},
    {"vite:///src/../b.ts", "src/../b.ts"},
};

TEST(NormalizeSourcePath, Table) {
    for (const PathCase& c : kPathCases) EXPECT_EQ(normalize_source_path(c.source), c.expected) << c.source;
}

// `root` is raw JSON with its own quotes, which lets `null` be a case. `source` is put between
// quotes unescaped.
struct RootCase {
    std::string root;
    std::string source;
    std::string expected;
};

TEST(SourceRoot, JoinsOrLeavesSources) {
    const std::vector<RootCase> cases = {
        {R"("/app/")", "./src/a.ts", "/app/src/a.ts"},
        {R"("")", "./src/a.ts", "src/a.ts"},
        {R"("./")", "./src/a.ts", "src/a.ts"},
        {R"("/")", "./src/a.ts", "/src/a.ts"},
        {"null", "./src/a.ts", "src/a.ts"},
        {R"("webpack:///lib//")", "x.ts", "lib/x.ts"},
    };
    TempDir dir;
    for (const RootCase& c : cases) {
        // The same file is rewritten for each case, so it has to be read before the next turn of
        // the loop.
        const auto path = dir.write("a.map", R"({"version":3,"sourceRoot":)" + c.root + R"(,"sources":[")" + c.source +
                                                 R"("],"mappings":""})");
        Result<SourceMap> map = read_source_map(path);
        ASSERT_TRUE(map) << render_display(map.error());
        EXPECT_EQ(map->sources, std::vector<std::string>{c.expected}) << c.root;
    }
}

struct ReadCase {
    std::string name;
    std::string text;
    std::string error_prefix;  // empty: reads
};

// Errors are matched by their start, which leaves the column number open. Version 2 parses and is
// then refused, while 300 does not fit the 8-bit field and fails during parsing. The array form
// gives the members by position with the mappings last, so three elements are too few. The 200
// brackets sit under an unknown member, which shows that skipped values count towards the nesting
// limit too.
const std::vector<ReadCase> kReadCases = {
    {"minimal", R"({"version":3,"sources":["a.ts"],"mappings":""})", ""},
    {"array_form", R"([3,["a.ts"],["x"],"AAAA"])", ""},
    {"unknown_members_skipped", R"({"file":"x.js","x_google":{"a":[1,{"b":null}]},"version":3,"sources":[],"mappings":""})", ""},
    {"version_2", R"({"version":2,"sources":[],"mappings":""})", "Unsupported source map version: 2"},
    {"version_300", R"({"version":300,"sources":[],"mappings":""})",
     "Failed to parse source map JSON: invalid value: integer `300`, expected u8 at line 1 column "},
    {"missing_mappings", R"({"version":3,"sources":[]})", "Failed to parse source map JSON: missing field `mappings`"},
    {"null_source", R"({"version":3,"sources":["a.ts",null],"mappings":""})",
     "Failed to parse source map JSON: invalid type: null, expected a string at line 1 column "},
    {"member_twice", R"({"version":3,"version":3,"sources":[],"mappings":""})",
     "Failed to parse source map JSON: duplicate field `version`"},
    {"trailing_characters", R"({"version":3,"sources":[],"mappings":""} x)",
     "Failed to parse source map JSON: trailing characters"},
    {"short_array_form", R"([3,[],[]])", "Failed to parse source map JSON: invalid length 3"},
    {"deep_nesting", R"({"x":)" + std::string(200, '[') + std::string(200, ']') + "}",
     "Failed to parse source map JSON: recursion limit exceeded"},
    {"empty_file", "", "Failed to parse source map JSON: EOF while parsing a value"},
};

class ReadSourceMap : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadSourceMap, ReadsOrFails) {
    TempDir dir;
    Result<SourceMap> map = read_source_map(dir.write("m.map", GetParam().text));
    if (GetParam().error_prefix.empty()) {
        // The message is evaluated only when the check fails, so `error()` is not called on a map
        // that was read.
        EXPECT_TRUE(map) << render_display(map.error());
        return;
    }
    ASSERT_FALSE(map);
    EXPECT_TRUE(render_display(map.error()).starts_with(GetParam().error_prefix)) << render_display(map.error());
}

INSTANTIATE_TEST_SUITE_P(Table, ReadSourceMap, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return info.param.name; });

// The folder exists but the file does not, so the error has to speak of reading and not of parsing
// JSON.
TEST(ReadSourceMap, MissingFileIsAReadFailure) {
    TempDir dir;
    Result<SourceMap> map = read_source_map(dir.path() / "none.map");
    ASSERT_FALSE(map);
    EXPECT_TRUE(render_display(map.error()).starts_with("Failed to read source map: ")) << render_display(map.error());
}

TEST(ReadSourceMap, MappingsBeforeSourcesAndEscapedMappingsDecode) {
    TempDir dir;
    const auto plain = dir.write("p.map", R"({"mappings":"AAAAA","names":["n"],"sources":["a.ts"],"version":3})");
    const auto escaped = dir.write("e.map", R"({"version":3,"sources":["a.ts"],"names":["n"],"mappings":"AAAA\u0041"})");
    for (const auto& path : {plain, escaped}) {
        Result<SourceMap> map = read_source_map(path);
        ASSERT_TRUE(map) << render_display(map.error());
        std::vector<MappingSegment> segments;
        map->for_each_segment([&segments](const MappingSegment& s) { segments.push_back(s); });
        EXPECT_EQ(segments, (std::vector<MappingSegment>{seg(0, 0, 0, 0, 0, 0)})) << path;
        EXPECT_EQ(map->names, std::vector<std::string>{"n"});
    }
}

}  // namespace
}  // namespace corv::analyzer::dist
