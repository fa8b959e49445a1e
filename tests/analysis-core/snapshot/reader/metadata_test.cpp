// Header-only reading of snapshot files, the root orderings that choose among
// snapshot headers, and the watch lock's holder record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/writer.h"
#include "snapshot/json_writer.h"
#include "snapshot/reader/holder_info.h"
#include "snapshot/reader/metadata_reader.h"

namespace corv::snapshot {
namespace {

// Gives "ok" for text that parses, so a row whose input is accepted by mistake shows up as a plain
// string mismatch. The kind is checked here once, which holds every failing row to InvalidData.
std::string envelope_error(const std::string& text) {
    auto result = read_metadata_envelope(text);
    if (result) return "ok";
    EXPECT_EQ(result.error().kind, ErrorKind::InvalidData);
    return result.error().message;
}

SnapshotMetadata read_ok(const std::string& text) {
    auto result = read_metadata_envelope(text);
    EXPECT_TRUE(result) << (result ? "" : result.error().message) << "\n" << text;
    return result ? std::move(result).value() : SnapshotMetadata{};
}

TEST(SnapshotMetadataReader, FindsTheHeaderAnywhereAndSkipsTheRest) {
    EXPECT_EQ(read_ok("{}"), SnapshotMetadata{});
    EXPECT_EQ(read_ok(R"({"files":[{"path":"a"}],"edges":[]})"), SnapshotMetadata{});
    // The header sits between skipped members. It repeats ts in languages, which the set merges,
    // and the key @ in ts_paths, where the later value b replaces a; neither counts as a duplicate
    // field. The final line feed shows that white space after the document is accepted.
    const SnapshotMetadata header = read_ok(
        R"({"files":[{"imports":[1,[2,{"x":null}]]}],"metadata":{"schema_version":"0.11.0","tool":{"a":[]},)"
        R"("languages":["ts","ts"],"resolver_config":{"ts_paths":{"@":["a"],"@":["b"]},"py_roots":[],)"
        R"("rust_crate_roots":[],"extra":1},"git_branch":null,)"
        R"("manifest_summary":[{"root":"r","package_json":{"bin":[{"key":"tool","path":"bin/tool.js"}]}}]},)"
        R"("barrels":[]})"
        "\n");
    EXPECT_EQ(header.schema_version, "0.11.0");
    EXPECT_EQ(header.languages, std::set<std::string>{"ts"});
    ASSERT_TRUE(header.resolver_config);
    EXPECT_EQ(header.resolver_config->ts_paths.at("@"), std::vector<std::string>{"b"});
    EXPECT_FALSE(header.resolver_config->ts_base_url);
    EXPECT_FALSE(header.git_branch);
    EXPECT_EQ(header.manifest_summary.at(0).package_json->bin.at(0).path, "bin/tool.js");
    EXPECT_FALSE(read_ok(R"({"metadata":{"resolver_config":null}})").resolver_config);
}

struct ErrorCase {
    std::string input;
    std::string expected;
};

TEST(SnapshotMetadataReader, Failures) {
    // Columns are part of what is checked. A wrong container kind is reported before its bracket
    // is consumed: in {"metadata":[]} the bracket is the 13th character and the message says 12. A
    // wrong scalar is reported at its last character, a missing field at the closing brace, and a
    // repeated field at the closing quote of its second name, before its value is read. Members
    // that are skipped must still be valid JSON, as the stray comma in files shows.
    const ErrorCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"[{}]", "invalid type: sequence, expected struct SnapshotMetadataEnvelope at line 1 column 0"},
        {R"({"metadata":[]})", "invalid type: sequence, expected struct SnapshotMetadata at line 1 column 12"},
        {R"({"files":[1,}],"metadata":{}})", "expected value at line 1 column 13"},
        {R"({"metadata":{},"metadata":{}})", "duplicate field `metadata` at line 1 column 25"},
        {R"({"metadata":{"git_branch":null,"git_branch":"x"}})", "duplicate field `git_branch` at line 1 column 43"},
        {R"({"metadata":{}} {})", "trailing characters at line 1 column 17"},
        {R"({"metadata":{"file_count":-1}})", "invalid value: integer `-1`, expected usize at line 1 column 28"},
        {R"({"metadata":{"file_count":3.0}})", "invalid type: floating point `3.0`, expected usize at line 1 column 29"},
        {R"({"metadata":{"file_count":1e3}})", "invalid type: floating point `1000.0`, expected usize at line 1 column 29"},
        {R"({"metadata":{"scan_duration_ms":null}})", "invalid type: null, expected u64 at line 1 column 36"},
        {R"({"metadata":{"resolver_config":{}}})", "missing field `ts_paths` at line 1 column 33"},
        {R"({"metadata":{"resolver_config":{"ts_paths":{}}}})", "missing field `py_roots` at line 1 column 46"},
        {R"({"metadata":{"manifest_summary":null}})", "invalid type: null, expected a sequence at line 1 column 36"},
        {R"({"metadata":{"entrypoint_drift":null}})",
         "invalid type: null, expected struct EntrypointDriftSummary at line 1 column 36"},
        {R"({"metadata":{"manifest_summary":[{"package_json":{"exports":[{"key":".")" "\n}]}}]}}",
         "missing field `path` at line 2 column 1"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(envelope_error(row.input), row.expected) << row.input;
}

// Three keys apply in turn: the number of components, then the length of the text, then the text
// itself. /x/yy and /x/zz tie on the first two, so y before z decides.
TEST(SnapshotMetadataReader, ComparePathDepth) {
    EXPECT_EQ(compare_path_depth("/a/b", "/a/b/c"), std::strong_ordering::less);
    EXPECT_EQ(compare_path_depth("/a//b/", "/a/b"), std::strong_ordering::greater);  // same depth, longer text
    EXPECT_EQ(compare_path_depth("/a/./b", "/a/bb"), std::strong_ordering::greater);
    EXPECT_EQ(compare_path_depth("./a", "a/b"), std::strong_ordering::less);  // both two components
    EXPECT_EQ(compare_path_depth("/x/yy", "/x/zz"), std::strong_ordering::less);
    EXPECT_EQ(compare_path_depth("a", "a"), std::strong_ordering::equal);
    EXPECT_EQ(compare_path_depth("", "/"), std::strong_ordering::less);
}

TEST(SnapshotMetadataReader, PickShallowestRoot) {
    // Blanks around a candidate are trimmed off, and an empty candidate is dropped although the
    // empty path would compare as the shallowest.
    EXPECT_EQ(pick_shallowest_root("/a/b/c", {" /a/b ", ""}), "/a/b");
    // Equal depth and equal length leave the text to decide, so yy beats zz; the next check gives
    // the same answer with the roles swapped.
    EXPECT_EQ(pick_shallowest_root("/x/zz", {"/x/yy"}), "/x/yy");
    EXPECT_EQ(pick_shallowest_root("/x/yy", {"/x/yy", "\xE2\x80\x83/x/zz\t"}), "/x/yy");
    EXPECT_EQ(pick_shallowest_root("/a/b", {"  ", "\n"}), "/a/b");
    // Trimming covers multi-byte Unicode spaces as well. A candidate need not be a parent of the
    // first argument: one component beats two.
    EXPECT_EQ(pick_shallowest_root("/a/b", {"\xC2\xA0/c\xC2\xA0"}), "/c");
}

TEST(HolderInfoRecord, ReadsTheRecordOrNothing) {
    const HolderInfo expected{4242, 1700000000, {"corv", "watch"}, "/work/app"};
    EXPECT_EQ(holder_info_from_text(
                  R"({"pid":4242,"started_at":1700000000,"argv":["corv","watch"],"snapshot_root":"/work/app"})"),
              expected);
    EXPECT_EQ(holder_info_from_text(
                  R"({"host":"h","snapshot_root":"/work/app","argv":["corv","watch"],"started_at":1700000000,"pid":4242})"),
              expected);
    // The positional form is accepted too, and started_at may be negative.
    EXPECT_EQ(holder_info_from_text(R"([7,-5,["corv"],"/work/app"])"), (HolderInfo{7, -5, {"corv"}, "/work/app"}));

    // The lock file's compact form, as the description writes it, reads back.
    std::string compact;
    json::Writer writer(compact, json::Style::compact);
    ASSERT_TRUE(write_json(expected, writer));
    EXPECT_EQ(compact, R"({"pid":4242,"started_at":1700000000,"argv":["corv","watch"],"snapshot_root":"/work/app"})");
    EXPECT_EQ(holder_info_from_text(compact), expected);
    // Whatever is wrong, the result is a default HolderInfo, with nothing kept from the good part
    // of the text. The rows include a pid of 4294967296, one past the largest 32-bit value, text
    // after the closing brace, and a byte that is not valid UTF-8.
    for (const char* damaged : {"", "{}", R"({"pid":-1,"started_at":0,"argv":[],"snapshot_root":""})",
                                R"({"pid":4294967296,"started_at":0,"argv":[],"snapshot_root":""})",
                                R"({"pid":1,"started_at":1.5,"argv":[],"snapshot_root":""})",
                                R"({"pid":1,"started_at":0,"argv":[],"snapshot_root":""} x)",
                                "{\"pid\":1,\"started_at\":0,\"argv\":[],\"snapshot_root\":\"\xff\"}"}) {
        EXPECT_EQ(holder_info_from_text(damaged), HolderInfo{}) << damaged;
    }
}

}  // namespace
}  // namespace corv::snapshot
