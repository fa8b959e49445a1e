// The snapshot comparison over hand-made snapshots: buckets, order, the
// changed-file rule, paging and the unsupported answer.
#include <gtest/gtest.h>

#include "language-server/src/requests/snapshot_diff.h"

namespace corv::lsp::requests {
namespace {

// Builds pairs of snapshots by hand, compares them through compute_snapshot_diff and checks what
// lands in each bucket. file() makes the records, diff() runs a comparison that is expected to
// succeed, and sides() turns edges into short text. A null earlier snapshot stands for no past at
// all, so everything present counts as added. This identity is passed with each comparison, and a
// cursor made under it is refused under another.
constexpr std::string_view kIdentity = "corvane-lsp:semantic";

// Sets just the fields that the comparison is tested on: name and kind for an export, source and
// target for an import. An absent target and an empty one are kept apart here, since one row below
// checks that they compare as equal.
snapshot::FileAnalysis file(std::string path, std::vector<std::pair<std::string, std::string>> exports,
                            std::vector<std::pair<std::string, std::optional<std::string>>> imports = {}) {
    snapshot::FileAnalysis out;
    out.path = std::move(path);
    for (auto& [name, kind] : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = name;
        symbol.kind = kind;
        out.exports.push_back(symbol);
    }
    for (auto& [source, resolved] : imports) {
        snapshot::ImportEntry entry;
        entry.source = source;
        entry.resolved_path = resolved;
        out.imports.push_back(entry);
    }
    return out;
}

// On failure the expectation is recorded and an empty result returned, so the caller goes on
// without reading a missing value. The default page of 50 holds each bucket of these small
// snapshots whole.
DiffResult diff(const snapshot::Snapshot* before, const snapshot::Snapshot& now, std::uint64_t page_size = 50) {
    auto result = compute_snapshot_diff(before, now, "lastQuery", std::nullopt, page_size, kIdentity);
    EXPECT_TRUE(result);
    return result ? *result : DiffResult{};
}

// Gives "from>to:label" for an edge, in the order received, so a comparison checks the order as
// well.
std::vector<std::string> sides(const std::vector<DiffEdge>& edges) {
    std::vector<std::string> out;
    for (const auto& e : edges) out.push_back(e.from + ">" + e.to + ":" + e.label);
    return out;
}

TEST(SnapshotDiff, ChangedFilesFollowExportsAndImportsOnly) {
    struct Row {
        const char* name;
        snapshot::FileAnalysis before;
        snapshot::FileAnalysis now;
        bool changed;
    };
    auto moved = file("m.ts", {{"f", "function"}});
    // The line and the parameter list differ from the plain record, while name and kind stay the
    // same.
    moved.exports[0].line = 9;
    moved.exports[0].params.push_back({"x", std::nullopt, false});
    const std::vector<Row> rows{
        {"export_moved_or_gained_a_parameter", file("m.ts", {{"f", "function"}}), moved, false},
        {"export_kind_changed", file("m.ts", {{"f", "function"}}), file("m.ts", {{"f", "const"}}), true},
        {"export_added", file("m.ts", {{"f", "function"}}), file("m.ts", {{"f", "function"}, {"g", "const"}}), true},
        {"import_resolves_elsewhere", file("m.ts", {}, {{"./x", "x.ts"}}), file("m.ts", {}, {{"./x", "y.ts"}}), true},
        {"import_no_longer_resolves", file("m.ts", {}, {{"./x", "x.ts"}}), file("m.ts", {}, {{"./x", std::nullopt}}), true},
        {"unresolved_same_as_empty", file("m.ts", {}, {{"./x", ""}}), file("m.ts", {}, {{"./x", std::nullopt}}), false},
    };
    for (const Row& row : rows) {
        snapshot::Snapshot before;
        before.files = {row.before};
        snapshot::Snapshot now;
        now.files = {row.now};
        // Both sides hold the same path, so the file can be neither added nor removed, and the
        // changed bucket has one entry or none.
        EXPECT_EQ(diff(&before, now).files_changed.size(), row.changed ? 1u : 0u) << row.name;
    }
}

TEST(SnapshotDiff, BucketsAndTheirOrder) {
    snapshot::Snapshot before;
    before.files = {file("b.ts", {{"old", "const"}}), file("gone.ts", {{"x", "const"}})};
    // a.ts is the target of an edge here but has no file record, so it still counts as an added
    // file later.
    before.edges = {{"b.ts", "a.ts", "import"}, {"gone.ts", "b.ts", "import"}};
    snapshot::Snapshot now;
    // Listed as z, b, a so that the sorted buckets below can't come from the input order.
    now.files = {file("z.ts", {{"z", "const"}}), file("b.ts", {{"new", "const"}}), file("a.ts", {})};
    now.edges = {{"z.ts", "b.ts", "import"}, {"b.ts", "a.ts", "reexport"}, {"a.ts", "b.ts", "import"}};
    now.metadata.git_scan_id = "s1";

    const DiffResult result = diff(&before, now);
    EXPECT_EQ(result.files_added, (std::vector<std::string>{"a.ts", "z.ts"}));
    EXPECT_EQ(result.files_removed, (std::vector<std::string>{"gone.ts"}));
    EXPECT_EQ(result.files_changed, (std::vector<std::string>{"b.ts"}));
    // A changed label is one removal and one addition.
    EXPECT_EQ(sides(result.edges_added.data),
              (std::vector<std::string>{"a.ts>b.ts:import", "b.ts>a.ts:reexport", "z.ts>b.ts:import"}));
    EXPECT_EQ(sides(result.edges_removed.data), (std::vector<std::string>{"b.ts>a.ts:import", "gone.ts>b.ts:import"}));
    // Symbols of an added file are listed too, as z.ts shows; those of a removed file appear in
    // the removed bucket in the same way.
    EXPECT_EQ(result.symbols_added.data, (std::vector<DiffSymbol>{{"b.ts", "new", "const"}, {"z.ts", "z", "const"}}));
    EXPECT_EQ(result.symbols_removed.data,
              (std::vector<DiffSymbol>{{"b.ts", "old", "const"}, {"gone.ts", "x", "const"}}));
    // The marker is built from the scan id of the newer snapshot.
    EXPECT_EQ(result.since_marker, "snapshot:s1");
    EXPECT_FALSE(result.hint);

    // With no earlier snapshot the three files and three edges are all additions.
    const DiffResult epoch = diff(nullptr, now);
    EXPECT_EQ(epoch.files_added.size(), 3u);
    EXPECT_EQ(epoch.edges_added.data.size(), 3u);
    EXPECT_TRUE(epoch.edges_removed.data.empty());
}

TEST(SnapshotDiff, PagesAreBoundedAndACursorContinuesItsBucket) {
    snapshot::Snapshot now;
    for (int i = 0; i < 3; ++i) now.edges.push_back({"f" + std::to_string(i), "t", "import"});
    now.files = {file("a.ts", {{"x", "const"}})};
    // A page size of 0 acts as 1: three edges give three chunks, with no division by zero.
    EXPECT_EQ(diff(nullptr, now, 0).edges_added.total_chunks, 3u);
    EXPECT_EQ(diff(nullptr, now, 1000).edges_added.total_chunks, 1u);

    const DiffResult first = diff(nullptr, now, 1);
    ASSERT_TRUE(first.edges_added.next_cursor);
    // The cursor came from a call with "lastQuery" and is accepted with "epoch". Chunks count from
    // 0, so the second page is chunk 1 and starts at f1.
    auto second = compute_snapshot_diff(nullptr, now, "epoch", first.edges_added.next_cursor, 1, kIdentity);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->edges_added.chunk, 1u);
    EXPECT_EQ(second->edges_added.data.front().from, "f1");
    // The cursor belongs to the edge bucket; the symbols stay on their first page.
    EXPECT_EQ(second->symbols_added.chunk, 0u);
    EXPECT_EQ(second->symbols_added.data.size(), 1u);

    // Same snapshot and cursor, but another identity: this is an error, not a page that might not
    // fit the first.
    auto drifted = compute_snapshot_diff(nullptr, now, "epoch", first.edges_added.next_cursor, 1, "other");
    ASSERT_FALSE(drifted);
    EXPECT_TRUE(drifted.error().message.starts_with("snapshot drifted")) << drifted.error().message;
}

TEST(SnapshotDiff, UnsupportedSinceIsAnAnswer) {
    const DiffResult rejected = reject_unsupported_since("HEAD~1");
    EXPECT_EQ(rejected.status, "unsupported_since");
    EXPECT_EQ(rejected.since, "HEAD~1");
    EXPECT_FALSE(rejected.since_marker);
    // An empty bucket still counts as one chunk, and no cursor follows it.
    EXPECT_EQ(rejected.edges_added.total_chunks, 1u);
    EXPECT_FALSE(rejected.edges_added.next_cursor);
    EXPECT_NE(rejected.hint->find("(`HEAD~1`)"), std::string::npos);
}

}  // namespace
}  // namespace corv::lsp::requests
