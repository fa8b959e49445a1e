// Scan results rebuilt from a snapshot: root membership by plain prefix,
// command keys, re-exports left out of the duplicates, and the duplicate
// ranking the scan shares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "scan/snapshot_scan_results.h"

namespace corv::analyzer {
namespace {

// Builds small snapshots in memory and checks what the scan derives from them. A flat list of
// exports becomes one record per path, and the snapshot then goes through
// analyze_duplicate_exports, or through scan_results_without_records where the copied records are
// not wanted. The table of ranking cases feeds one parameterized test that compares whole groups
// in ranked order. The tests with thousands of files check the per-root indexes instead, against
// values worked out from the same records or known from the loop index.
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
    // The string app2/x.ts starts with app as well as app2, and no slash is required after the
    // root, so the file counts under both: three files for the first root, one for the second.
    snapshot.files = {file("app/a.ts", {{"Shared", "const"}}), file("app2/x.ts", {{"Shared", "const"}}),
                      file("app/r.ts", {{"Shared", "reexport"}})};
    const ScanResults results = analyze_duplicate_exports(snapshot);
    ASSERT_EQ(results.contexts.size(), 2U);
    EXPECT_EQ(results.contexts[0].files.size(), 3U);
    EXPECT_EQ(results.contexts[1].files.size(), 1U);
    ASSERT_EQ(results.contexts[0].ranked_duplicates.size(), 1U);
    // app/r.ts is one of the root's three files but is missing here, because its only export of
    // the name has the kind reexport.
    EXPECT_EQ(results.contexts[0].ranked_duplicates[0].files, (std::vector<std::string>{"app/a.ts", "app2/x.ts"}));
    EXPECT_EQ(results.contexts[0].ranked_duplicates[0].canonical, "app/a.ts");
    // This root sees app2/x.ts alone, and a name exported by a single file forms no group.
    EXPECT_TRUE(results.contexts[1].ranked_duplicates.empty());
}

// A root holding part of the snapshot takes its duplicates' lines from its
// own files, whether or not its records are copied out.
TEST(SnapshotScanResults, PartRootRanksOnItsOwnLines) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"web", "api"};
    snapshot.files = {file("web/a.ts", {{"Zed", "const"}}), file("api/c.ts", {{"Zed", "const"}}),
                      file("web/b.ts", {{"Zed", "const"}})};
    snapshot.files[0].exports[0].line = 4;
    snapshot.files[1].exports[0].line = 9;
    snapshot.files[2].exports[0].line = 7;
    const std::vector<DupLocation> web = {{"web/a.ts", 4}, {"web/b.ts", 7}};
    for (const bool copied : {true, false}) {
        SCOPED_TRACE(copied ? "records copied" : "records left out");
        const ScanResults results =
            copied ? analyze_duplicate_exports(snapshot) : scan_results_without_records(snapshot);
        ASSERT_EQ(results.contexts.size(), 2U);
        // Leaving the records out empties files only; line_counts and the ranking must come out
        // the same in both passes.
        EXPECT_EQ(results.contexts[0].files.size(), copied ? 2U : 0U);
        EXPECT_EQ(results.contexts[0].line_counts.size(), 2U);
        ASSERT_EQ(results.contexts[0].ranked_duplicates.size(), 1U);
        EXPECT_EQ(results.contexts[0].ranked_duplicates[0].locations, web);
        EXPECT_TRUE(results.contexts[1].ranked_duplicates.empty());
    }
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
    // A handler with an exposed name is keyed by it, so the lookup below uses save_file, while the
    // entry found there still carries the name write.
    handler.exposed_name = "save_file";
    handler.line = 4;
    snapshot.files[1].command_handlers.push_back(handler);
    const ScanResults results = analyze_duplicate_exports(snapshot);
    // A suffix is part of the name: the call keeps it.
    EXPECT_EQ(results.frontend_commands.at("save_file_command").size(), 1U);
    EXPECT_EQ(results.backend_commands.at("save_file")[0].name, "write");
    EXPECT_EQ(results.frontend_payloads.at("save_file_command").size(), 1U);
    // The handler was given no payload, so its key must be absent altogether, not present with an
    // empty list.
    EXPECT_FALSE(results.backend_payloads.contains("save_file"));
}

// One export: file, name, kind, line.
struct Export {
    std::string path;
    std::string name;
    std::string kind = "const";
    std::uint64_t line = 1;
};

// One group the ranking should return. The order of files matters: the first is also checked as
// the canonical file and the rest, in order, as the refactors, so files must not be empty.
struct Expected {
    std::string name;
    std::vector<std::string> files;
    std::uint64_t prod_count = 0;
    std::uint64_t dev_count = 0;
    std::uint64_t score = 0;
    // Runs parallel to files: entry j is the line expected for files[j], and the first is also the
    // expected canonical line.
    std::vector<std::optional<std::uint64_t>> lines;  // per file
};

struct RankingCase {
    // Becomes part of the GoogleTest name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string label;
    std::vector<Export> exports;
    std::vector<Expected> expected;  // in ranked order
};

snapshot::Snapshot snapshot_of(const std::vector<Export>& exports) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"."};
    for (const Export& entry : exports) {
        auto same = std::find_if(snapshot.files.begin(), snapshot.files.end(),
                                 [&](const snapshot::FileAnalysis& known) { return known.path == entry.path; });
        // insert returns an iterator to the new record, replacing the end iterator, which the
        // growth of the vector invalidates. Records keep the order in which their paths first
        // appear: exports from a.ts, b.ts, a.ts give two records, the first with two exports.
        if (same == snapshot.files.end()) same = snapshot.files.insert(snapshot.files.end(), file(entry.path, {}));
        snapshot::ExportSymbol symbol;
        symbol.name = entry.name;
        symbol.kind = entry.kind;
        symbol.line = entry.line;
        same->exports.push_back(std::move(symbol));
    }
    return snapshot;
}

class DuplicateRanking : public ::testing::TestWithParam<RankingCase> {};

TEST_P(DuplicateRanking, GroupsScoresAndOrder) {
    const RankingCase& test = GetParam();
    const ScanResults results = analyze_duplicate_exports(snapshot_of(test.exports));
    ASSERT_EQ(results.contexts.size(), 1U);
    const std::vector<RankedDup>& ranked = results.contexts[0].ranked_duplicates;
    // Stops the test on a mismatch, since the loop indexes expected by the position in ranked. An
    // empty expected list thus asserts that no group is returned.
    ASSERT_EQ(ranked.size(), test.expected.size());
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const Expected& want = test.expected[i];
        const RankedDup& got = ranked[i];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(got.name, want.name);
        EXPECT_EQ(got.files, want.files);
        EXPECT_EQ(got.prod_count, want.prod_count);
        EXPECT_EQ(got.dev_count, want.dev_count);
        EXPECT_EQ(got.score, want.score);
        EXPECT_EQ(got.canonical, want.files.front());
        EXPECT_EQ(got.refactors, std::vector<std::string>(want.files.begin() + 1, want.files.end()));
        ASSERT_EQ(got.locations.size(), want.lines.size());
        for (std::size_t j = 0; j < want.lines.size(); ++j) {
            EXPECT_EQ(got.locations[j].file, want.files[j]);
            EXPECT_EQ(got.locations[j].line, want.lines[j]);
        }
        EXPECT_EQ(got.canonical_line, want.lines.front());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DuplicateRanking,
    ::testing::Values(
        RankingCase{"development_copy_scores_once",
                    {{"a.ts", "Widget"}, {"b.ts", "Widget"}, {"__tests__/c.ts", "Widget"}},
                    {{"Widget", {"a.ts", "b.ts", "__tests__/c.ts"}, 2, 1, 5, {1, 1, 1}}}},
        RankingCase{"only_stories_and_fixtures",
                    {{"x.stories.ts", "Widget"}, {"fixtures/y.ts", "Widget"}},
                    {}},
        RankingCase{"one_file_twice_is_no_group", {{"a.ts", "Widget", "const", 1}, {"a.ts", "Widget", "const", 4}}, {}},
        RankingCase{"one_file_twice_listed_once",
                    {{"a.ts", "Widget", "const", 1}, {"b.ts", "Widget"}, {"a.ts", "Widget", "const", 4}},
                    {{"Widget", {"a.ts", "b.ts"}, 2, 0, 4, {4, 1}}}},
        RankingCase{"common_names_in_any_case",
                    {{"a.ts", "Default"}, {"b.ts", "Default"}, {"a.ts", "INIT"}, {"b.ts", "INIT"}, {"a.ts", "handle"},
                     {"b.ts", "handle"}, {"a.ts", "App"}, {"b.ts", "App"}, {"a.ts", "Init2"}, {"b.ts", "Init2"}},
                    {{"Init2", {"a.ts", "b.ts"}, 2, 0, 4, {1, 1}}}},
        RankingCase{"reexport_gives_line_not_membership",
                    {{"a.ts", "Widget", "const", 3},
                     {"b.ts", "Widget", "const", 5},
                     {"b.ts", "Widget", "reexport", 9},
                     {"c.ts", "Widget", "reexport", 2}},
                    {{"Widget", {"a.ts", "b.ts"}, 2, 0, 4, {3, 9}}}},
        RankingCase{"severity_before_score",
                    {{"src/a/p1.ts", "Thing"},
                     {"src/a/p2.ts", "Thing"},
                     {"src/a/p3.ts", "Thing"},
                     {"src/a/p4.ts", "Thing"},
                     {"src/a/fixtures/p5.ts", "Thing"},
                     {"api/x.ts", "Zed"},
                     {"web/x.ts", "Zed"}},
                    {{"Zed", {"api/x.ts", "web/x.ts"}, 2, 0, 4, {1, 1}},
                     {"Thing", {"src/a/p1.ts", "src/a/p2.ts", "src/a/p3.ts", "src/a/p4.ts", "src/a/fixtures/p5.ts"}, 4, 1, 9,
                      {1, 1, 1, 1, 1}}}},
        RankingCase{"ties_in_name_order",
                    {{"src/a/b.ts", "Beta"}, {"src/a/c.ts", "Beta"}, {"src/a/b.ts", "Alpha"}, {"src/a/c.ts", "Alpha"}},
                    {{"Alpha", {"src/a/b.ts", "src/a/c.ts"}, 2, 0, 4, {1, 1}},
                     {"Beta", {"src/a/b.ts", "src/a/c.ts"}, 2, 0, 4, {1, 1}}}}),
    [](const ::testing::TestParamInfo<RankingCase>& info) { return info.param.label; });

// Thousands of files, listed out of path order with a path met twice: the
// root's indexes keep file order, and the later record of a path gives its
// lines, however the files are split up to be indexed.
TEST(SnapshotScanResults, ManyFilesIndexedInFileOrder) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"."};
    constexpr int kFiles = 5000;
    for (int i = 0; i < kFiles; ++i) {
        // 7919 shares no factor with 5000, so the products modulo 5000 visit each number once in
        // scattered order: i = 0, 1, 2 give f0.ts, f2919.ts, f838.ts. The paths are therefore
        // unique until one is repeated on purpose below.
        snapshot::FileAnalysis record = file("f" + std::to_string((i * 7919) % kFiles) + ".ts", {});
        record.loc = static_cast<std::uint64_t>(i);
        // Only five records, 999, 1999 and so on up to 4999, are py, so the language set is
        // complete only if records from the whole range are merged.
        record.language = i % 1000 == 999 ? "py" : "ts";
        if (i % 3 == 0) record.dynamic_imports = {"d" + std::to_string(i)};
        // Each fifth file re-exports the next fifth one (the last the first): every one a cascade.
        if (i % 5 == 0) {
            record.reexports.push_back({.source = "s" + std::to_string(i),
                                        .kind = {},
                                        .resolved = "f" + std::to_string(((i + 5) * 7919) % kFiles) + ".ts"});
        }
        snapshot.files.push_back(std::move(record));
    }
    // Record 4999 takes the path of record 2100, f4900.ts, so 5000 records hold 4999 distinct
    // paths. Its loc of 4999 must replace the earlier 2100.
    snapshot.files.back().path = snapshot.files[2100].path;
    const ScanResults results = scan_results_without_records(snapshot);
    ASSERT_EQ(results.contexts.size(), 1U);
    const RootScanResult& root = results.contexts[0];
    std::map<std::string, std::uint64_t> lines;
    std::vector<std::pair<std::string, std::vector<std::string>>> dynamic_imports;
    std::vector<std::pair<std::string, std::string>> cascades;
    for (int i = 0; i < kFiles; i += 5) {
        cascades.emplace_back(snapshot.files[i].path, *snapshot.files[i].reexports.front().resolved);
    }
    for (const snapshot::FileAnalysis& record : snapshot.files) {
        // Assignment overwrites, so the last record of a path wins, which is the rule the scan is
        // held to. The dynamic imports are a list and keep one entry per record that has some.
        lines[record.path] = record.loc;
        if (!record.dynamic_imports.empty()) dynamic_imports.emplace_back(record.path, record.dynamic_imports);
    }
    EXPECT_EQ(root.line_counts.size(), static_cast<std::size_t>(kFiles - 1));
    EXPECT_EQ(root.line_counts, lines);
    EXPECT_EQ(root.dynamic_imports, dynamic_imports);
    EXPECT_EQ(root.reexport_cascades, cascades);
    EXPECT_EQ(root.languages, (std::set<std::string>{"py", "ts"}));
}

// Thousands of files in path order, one path met twice where the indexes
// split the files into parts: the later record gives its lines.
TEST(SnapshotScanResults, SortedFilesWithAPathRepeatedAcrossParts) {
    snapshot::Snapshot snapshot;
    snapshot.metadata.roots = {"."};
    constexpr int kFiles = 5000;
    for (int i = 0; i < kFiles; ++i) {
        char path[16];
        // Zero padding makes string order equal number order, so the files arrive sorted. Index
        // 2048 reuses the path f02047.ts, which puts the two equal paths side by side and leaves
        // f02048.ts out.
        std::snprintf(path, sizeof path, "f%05d.ts", i == 2048 ? 2047 : i);
        snapshot::FileAnalysis record = file(path, {});
        record.loc = static_cast<std::uint64_t>(i);
        snapshot.files.push_back(std::move(record));
    }
    // Taken by value, because at() returns a reference into a temporary that is gone after this
    // statement.
    const RootScanResult root = scan_results_without_records(snapshot).contexts.at(0);
    EXPECT_EQ(root.line_counts.size(), static_cast<std::size_t>(kFiles - 1));
    // Records 2047 and 2048 share this path with loc 2047 and 2048, and the later one must win.
    // The next check makes sure that the neighbour was not shifted by it.
    EXPECT_EQ(root.line_counts.at("f02047.ts"), 2048U);
    EXPECT_EQ(root.line_counts.at("f02049.ts"), 2049U);
    EXPECT_TRUE(std::is_sorted(root.line_counts.begin(), root.line_counts.end()));
}

// The severity of a group comes from its explanation.
TEST(SnapshotScanResults, RankedGroupCarriesItsReason) {
    const ScanResults results = analyze_duplicate_exports(snapshot_of({{"api/x.ts", "Zed"}, {"web/x.ts", "Zed"}}));
    const RankedDup& dup = results.contexts[0].ranked_duplicates.at(0);
    // The two files lie under different top folders, api and web, which makes the group CrossCrate
    // and supplies both the reason text and the packages. Both records have the language ts, so it
    // is not cross-language.
    EXPECT_EQ(dup.severity, findings::DupSeverity::CrossCrate);
    EXPECT_EQ(dup.reason, "Cross-crate duplicate in: api, web");
    EXPECT_EQ(dup.packages, (std::vector<std::string>{"api", "web"}));
    EXPECT_FALSE(dup.is_cross_lang);
}

}  // namespace
}  // namespace corv::analyzer
