/*
 * Checks how import cycles in a snapshot's edges become hits for one document, and which import
 * line each hit points at. The fixture passes a snapshot through editor_snapshot with the root
 * "/w/p" and then asks cycle_hits_of with a DocumentMatch for an absolute path. The edges alone
 * decide whether there is a cycle, while the file records only supply the line. The two line
 * lookups, find_import_site and cycle_import_line, are also tested directly with a FileNameIndex
 * over the snapshot's files.
 */
#include "language-server/src/snapshot/cycle_hits.h"

#include <gtest/gtest.h>

#include <memory>

#include "language-server/src/snapshot/editor_passes.h"

namespace corv::lsp::snapshot_state {
namespace {

// A short form of an import entry: the line, the text as written, and the path it resolved to.
// Line and resolved path may be absent, and both gaps have cases below.
struct Import {
    std::optional<std::uint64_t> line;
    std::string source;
    std::optional<std::string> resolved;
};

snapshot::FileAnalysis file(std::string path, std::vector<Import> imports) {
    snapshot::FileAnalysis analysis;
    analysis.path = std::move(path);
    for (Import& import : imports) {
        snapshot::ImportEntry entry;
        entry.line = import.line;
        entry.source = std::move(import.source);
        entry.resolved_path = std::move(import.resolved);
        analysis.imports.push_back(std::move(entry));
    }
    return analysis;
}

snapshot::GraphEdge edge(std::string from, std::string to, std::string label = "import") {
    return {std::move(from), std::move(to), std::move(label)};
}

TEST(FindImportSite, ResolvedPathOrSourceOfTheFirstMatchingFile) {
    snapshot::Snapshot snapshot;
    snapshot.files = {file("src/b.ts", {{3, "./a", "src/a.ts"}, {5, "./c", std::nullopt}}),
                      file("lib/x.ts", {{1, "src/c.ts", std::nullopt}, {2, "./z", "src/z.ts"}, {std::nullopt, "./q", "src/q.ts"}})};
    // The index is built over the same file list that the lookup receives.
    const FileNameIndex names(snapshot.files);
    struct Case {
        const char* from;
        const char* to;
        std::optional<std::uint64_t> line;
    };
    const Case cases[] = {
        {"src/b.ts", "src/a.ts", 3},
        {"./src/b.ts", "a.ts", 3},          // stems, suffix at a "/"
        {"src/b.ts", "src/c.ts", std::nullopt},  // source ./c names no snapshot path
        {"lib/x.ts", "src/c.ts", 1},        // a source that is the path itself
        {"x.ts", "z.ts", 2},
        {"lib/x.ts", "src/q.ts", std::nullopt},  // the import has no line
        {"b.ts", "ab.ts", std::nullopt},
        {"nope.ts", "src/a.ts", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(find_import_site(snapshot.files, names, c.from, c.to), c.line) << c.from << " " << c.to;
}

class CycleHitsTest : public ::testing::Test {
protected:
    // Must run before hits(), which reads the stored result. A second load replaces the first. The
    // root is fixed, so documents in these tests start with "/w/p/".
    void load(snapshot::Snapshot snapshot) {
        loaded_ = editor_snapshot(std::make_shared<const snapshot::Snapshot>(std::move(snapshot)), "/w/p");
    }
    std::vector<CycleHit> hits(std::string_view document) const {
        return cycle_hits_of(loaded_, DocumentMatch(document, loaded_.root));
    }
    EditorSnapshot loaded_;
};

TEST_F(CycleHitsTest, TwoFilesAreBidirectionalWithTheLineOfTheClosingImport) {
    snapshot::Snapshot snapshot;
    snapshot.files = {file("src/a.ts", {{1, "./b", "src/b.ts"}}), file("src/b.ts", {{4, "./x", "src/x.ts"}, {7, "./a", "src/a.ts"}})};
    snapshot.edges = {edge("src/a.ts", "src/b.ts"), edge("src/b.ts", "src/a.ts")};
    load(std::move(snapshot));
    const auto found = hits("/w/p/src/b.ts");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].description, "bidirectional");
    EXPECT_EQ(found[0].import_line, 7U);  // b's import of a, its successor (wrapping)
    EXPECT_EQ(found[0].members.size(), 2U);
    EXPECT_TRUE(hits("/w/p/src/c.ts").empty());
}

// A ring of type-only imports is no cycle, as the cycle findings have it.
TEST_F(CycleHitsTest, SizesAndTypeOnlyEdges) {
    snapshot::Snapshot snapshot;
    // The ring is given by edges only, with no file records, and is still found.
    snapshot.edges = {edge("a.ts", "b.ts"), edge("b.ts", "c.ts"), edge("c.ts", "a.ts")};
    load(std::move(snapshot));
    const auto found = hits("/w/p/a.ts");
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0].description, "3-way cycle");
    EXPECT_EQ(found[0].import_line, std::nullopt);  // no file records: no line
    EXPECT_EQ(describe_cycle_size(4), "4-way cycle");

    snapshot::Snapshot type_only;
    type_only.edges = {edge("a.ts", "b.ts", "type_import"), edge("b.ts", "c.ts", "type_import"),
                       edge("c.ts", "a.ts", "type_import")};
    load(std::move(type_only));
    EXPECT_TRUE(hits("/w/p/a.ts").empty());
}

TEST_F(CycleHitsTest, ADocumentInTwoCyclesGetsTwoHits) {
    snapshot::Snapshot snapshot;
    // The two cycles share a.ts, and all three files can reach each other, yet they are not merged
    // into one 3-way cycle: a.ts gets a hit for a-b and one for a-c, b.ts only the first.
    snapshot.edges = {edge("a.ts", "b.ts"), edge("b.ts", "a.ts"), edge("a.ts", "c.ts"), edge("c.ts", "a.ts")};
    load(std::move(snapshot));
    EXPECT_EQ(hits("/w/p/a.ts").size(), 2U);
    EXPECT_EQ(hits("/w/p/b.ts").size(), 1U);
}

TEST(CycleImportLine, CandidatesInOrderEachStemOnce) {
    snapshot::Snapshot snapshot;
    // The successor's import has no line; the edge target after it has one.
    snapshot.files = {file("a.ts", {{std::nullopt, "./b", "b.ts"}, {9, "./c", "c.ts"}})};
    snapshot.edges = {edge("a.ts", "./b.ts"), edge("a.ts", "c.ts")};
    const FileNameIndex names(snapshot.files);
    EXPECT_EQ(cycle_import_line(snapshot, names, {"a.ts", "b.ts", "c.ts"}, "a.ts"), 9U);
    EXPECT_EQ(cycle_import_line(snapshot, names, {"a.ts", "b.ts"}, "a.ts"), std::nullopt);
}

}  // namespace
}  // namespace corv::lsp::snapshot_state
