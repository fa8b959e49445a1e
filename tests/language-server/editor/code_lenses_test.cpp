/*
 * Checks the importer-count lenses shown above a file's exports: the wording of the title, then
 * the complete JSON for a small hand-built snapshot. Edges supply the counts, exports supply the
 * positions, and the file is looked up by its absolute path under the root.
 */
#include "language-server/src/editor/code_lenses.h"

#include <gtest/gtest.h>

#include <memory>

namespace corv::lsp::editor {
namespace {

TEST(LensTitle, ByImporterCount) {
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "unused (0 importers)"}, {1, "1 importer"}, {3, "3 importers"}, {12, "12 importers"}};
    for (const auto& [count, title] : cases) EXPECT_EQ(lens_title(count), title) << count;
}

snapshot::ExportSymbol exported(std::string name, std::optional<std::uint64_t> line) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    // Snapshot lines count from 1 and lens lines from 0, so 5 is expected as 4.
    symbol.line = line;
    return symbol;
}

// The lenses follow the order of the exports, not of their lines, and the export without a line is
// skipped.
TEST(CodeLenses, OnePerExportWithALineInExportOrder) {
    snapshot::Snapshot snapshot;
    snapshot::FileAnalysis lib;
    lib.path = "src/lib.ts";
    lib.exports = {exported("second", 5), exported("nowhere", std::nullopt), exported("first", 1)};
    snapshot::FileAnalysis bare;
    bare.path = "src/bare.ts";
    snapshot.files = {lib, bare};
    // The third field names the imported symbol, so all three edges count for "second" and none
    // for "first".
    for (const char* from : {"src/x.ts", "src/y.ts", "src/z.ts"}) snapshot.edges.push_back({from, "src/lib.ts", "second"});
    const auto loaded = snapshot_state::editor_snapshot(std::make_shared<const snapshot::Snapshot>(snapshot), "/w/p");
    const nlohmann::json expected = nlohmann::json::parse(R"j([
        {"range":{"start":{"line":4,"character":0},"end":{"line":4,"character":0}},"command":{"title":"3 importers",
         "command":"corvane.findImporters","arguments":[{"file":"/w/p/src/lib.ts","symbol":"second"}]}},
        {"range":{"start":{"line":0,"character":0},"end":{"line":0,"character":0}},"command":{"title":"unused (0 importers)",
         "command":"corvane.findImporters","arguments":[{"file":"/w/p/src/lib.ts","symbol":"first"}]}}])j");
    EXPECT_EQ(code_lenses(loaded, "/w/p/src/lib.ts"), expected);
    // A file without exports answers null, not an empty array.
    EXPECT_TRUE(code_lenses(loaded, "/w/p/src/bare.ts").is_null());
    EXPECT_TRUE(code_lenses(loaded, "/w/p/lib.ts").is_null());  // not src/lib.ts
}

}  // namespace
}  // namespace corv::lsp::editor
