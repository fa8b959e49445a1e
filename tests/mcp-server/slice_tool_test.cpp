// The slice tool's one-level slice (distinct ends, the first edge's label,
// self-imports and unindexed ends) and its answer from disk.
#include "mcp-server/src/tools/slice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "discover/file_classifiers.h"
#include "tests/mcp-server/graph_snapshot.h"

namespace corv::mcp {
namespace {

using namespace corv::mcp::testing;
using nlohmann::json;

// The file text is kept as given, because the answer repeats it as its target.
SliceParams slice_params(const std::string& file, bool consumers = true) {
    SliceParams params;
    params.file = file;
    params.consumers = consumers;
    return params;
}

// Built once and shared by reference. The tests pick src/b.ts as files[1], so the order of the
// first list matters. Edges read as from>to, with an optional label after the colon.
const snapshot::Snapshot& graph() {
    // b.ts: loc 2; a.ts: 1; c.ts: 3; main.ts: 4.
    static const snapshot::Snapshot snapshot = graph_snapshot(
        {"src/a.ts", "src/b.ts", "src/c.ts", "src/main.ts"},
        {"src/b.ts>src/c.ts:import", "src/b.ts>src/a.ts:type", "src/b.ts>src/c.ts:reexport", "src/b.ts>src/b.ts",
         "src/b.ts>node_modules/x/index.js", "src/main.ts>src/b.ts", "src/c.ts>src/b.ts", "src/main.ts>src/b.ts",
         "gone.ts>src/b.ts"});
    return snapshot;
}

// The counts take in ends that are not indexed; the file list does not. The dependencies are a.ts,
// c.ts and the node_modules file, so 3, with two listed. The consumers are main.ts, c.ts and
// gone.ts, again 3 with two listed. The repeated edge to c.ts keeps its first label, import, and
// the self-import counts on neither side. c.ts still appears twice, once in each layer.
TEST(Slice, DistinctEndsFirstLabelsAndOnlyIndexedEntries) {
    const json answer = slice_document(graph(), graph().files[1], slice_params("./src/b.ts"), "P");
    EXPECT_EQ(answer.dump(2), R"({
  "consumers": 3,
  "core_loc": 2,
  "dependencies": 3,
  "files": [
    {
      "language": "ts",
      "layer": "core",
      "loc": 2,
      "path": "src/b.ts"
    },
    {
      "import_type": "type",
      "layer": "dependency",
      "loc": 1,
      "path": "src/a.ts"
    },
    {
      "import_type": "import",
      "layer": "dependency",
      "loc": 3,
      "path": "src/c.ts"
    },
    {
      "layer": "consumer",
      "loc": 3,
      "path": "src/c.ts"
    },
    {
      "layer": "consumer",
      "loc": 4,
      "path": "src/main.ts"
    }
  ],
  "project": "P",
  "target": "./src/b.ts"
})");
}

TEST(Slice, WithoutConsumers) {
    const json answer = slice_document(graph(), graph().files[1], slice_params("src/b.ts", false), "P");
    EXPECT_EQ(answer["consumers"], 0);
    // The core file and its two indexed dependencies; the consumers are neither counted nor
    // listed.
    EXPECT_EQ(answer["files"].size(), 3u);
    EXPECT_EQ(answer["files"].back()["layer"], "dependency");
}

// The text is handed in, so no graph is consulted and both counts are 0. A last line without a
// newline still counts: "a\nb\nc" has 3 lines, "one\n" has 1 and empty text has 0.
TEST(Slice, DiskAnswerKeysAndLineCount) {
    const json answer = disk_slice_document("ignored/z.ts", "a\nb\nc", "left out", slice_params("ignored/z.ts"), "P");
    EXPECT_EQ(answer.dump(), R"({"consumers":0,"core_loc":3,"dependencies":0,"files":[{"language":"ts","layer":"core",)"
                             R"("loc":3,"path":"ignored/z.ts","source":"disk_explicit_fallback"}],"project":"P",)"
                             R"("snapshot_exclusion":"left out","target":"ignored/z.ts"})");
    EXPECT_EQ(disk_slice_document("e", "", "x", slice_params("e"), "P")["core_loc"], 0);
    EXPECT_EQ(disk_slice_document("e", "one\n", "x", slice_params("e"), "P")["core_loc"], 1);
}

struct LanguageRow {
    std::string name;
    std::string language;
};

class SliceLanguage : public ::testing::TestWithParam<LanguageRow> {};

TEST_P(SliceLanguage, ByExtensionElseByWholeName) {
    EXPECT_EQ(language_of_file_name(GetParam().name), GetParam().language);
}

// Extensions are matched in lower case. For ".env" and "x." the expected value is asked of the
// analyzer, so the test holds the two functions together instead of fixing a word. Tests are named
// by index because the file names contain dots, which test names may not.
INSTANTIATE_TEST_SUITE_P(Rows, SliceLanguage,
                         ::testing::Values(LanguageRow{"x.TS", "ts"}, LanguageRow{"Makefile", "make"},
                                           LanguageRow{".env", analyzer::language_for_filename(".env")},
                                           LanguageRow{"x.", analyzer::language_for_filename("x.")},
                                           LanguageRow{"lib.rs", "rs"}),
                         [](const auto& info) { return "row" + std::to_string(info.index); });

}  // namespace
}  // namespace corv::mcp
