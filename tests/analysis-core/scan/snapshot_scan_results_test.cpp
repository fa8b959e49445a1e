// Scan results rebuilt from a snapshot: root membership by plain prefix,
// command keys, re-exports left out of the export index, and the scan's own
// duplicate ranking.
#include <gtest/gtest.h>

#include "scan/snapshot_scan_results.h"

namespace corv::analyzer {
namespace {

snapshot::FileAnalysis file(std::string path, std::vector<std::pair<std::string, std::string>> exports) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    record.language = "ts";
    record.loc = 3;
    for (auto& [name, kind] : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(name);
        symbol.kind = std::move(kind);
        symbol.line = 1;
        record.exports.push_back(std::move(symbol));
    }
    return record;
}

TEST(SnapshotScanResults, RootsByPlainPrefix) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"app", "app2"};
    snapshot.files = {file("app/a.ts", {{"Shared", "const"}}), file("app2/x.ts", {{"Shared", "const"}}),
                      file("app/r.ts", {{"Shared", "reexport"}})};
    const ScanResults results = analyze_duplicate_exports(snapshot);
    ASSERT_EQ(results.contexts.size(), 2U);
    EXPECT_EQ(results.contexts[0].files.size(), 3U);
    EXPECT_EQ(results.contexts[1].files.size(), 1U);
    EXPECT_EQ(results.contexts[0].export_index.at("Shared"), (std::vector<std::string>{"app/a.ts", "app2/x.ts"}));
    ASSERT_EQ(results.contexts[0].ranked_duplicates.size(), 1U);
    EXPECT_EQ(results.contexts[0].ranked_duplicates[0].canonical, "app/a.ts");
    EXPECT_TRUE(results.contexts[1].ranked_duplicates.empty());
}

TEST(SnapshotScanResults, CommandKeys) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"."};
    snapshot.files = {file("a.ts", {}), file("b.ts", {})};
    snapshot::CommandRef call;
    call.name = "save_file_command";
    call.line = 2;
    call.payload = "{}";
    snapshot.files[0].command_calls.push_back(call);
    snapshot::CommandRef handler;
    handler.name = "write";
    handler.exposed_name = "save_file";
    handler.line = 4;
    snapshot.files[1].command_handlers.push_back(handler);
    const ScanResults results = analyze_duplicate_exports(snapshot);
    EXPECT_EQ(results.frontend_commands.at("save_file").size(), 1U);
    EXPECT_EQ(results.backend_commands.at("save_file")[0].name, "write");
    EXPECT_EQ(results.frontend_payloads.at("save_file").size(), 1U);
    EXPECT_FALSE(results.backend_payloads.contains("save_file"));
}

}  // namespace
}  // namespace corv::analyzer
