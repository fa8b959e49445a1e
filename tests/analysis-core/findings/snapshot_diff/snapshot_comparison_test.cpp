// The snapshot comparison on hand-built snapshots: file changes from the git
// list, edge and export differences, consumers, risk score and summary, its
// JSON (golden) and the text reports of both views.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "findings/snapshot_diff/comparison_report.h"
#include "findings/snapshot_diff/snapshot_comparison.h"
#include "tests/support/golden.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using snapshot::ChangedFile;
using snapshot::ChangeStatus;

using corv::testing::read_golden;

// Fills just the fields these tests compare: each import carries only its resolved path, and each
// export only a name and a kind.
snapshot::FileAnalysis file(std::string path, std::vector<std::string> resolved_imports = {},
                            std::vector<std::pair<std::string, std::string>> exports = {}) {
    snapshot::FileAnalysis analysis;
    analysis.path = std::move(path);
    for (std::string& resolved : resolved_imports) {
        snapshot::ImportEntry entry;
        entry.resolved_path = std::move(resolved);
        analysis.imports.push_back(std::move(entry));
    }
    // The binding refers into the by-value parameter, so the moves take the strings out of the
    // function's own copy.
    for (auto& [name, kind] : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(name);
        symbol.kind = std::move(kind);
        analysis.exports.push_back(std::move(symbol));
    }
    return analysis;
}

// A path that is not given stays unset in the entry, which lets a test build a rename without its
// old path.
ChangedFile change(ChangeStatus status, std::optional<std::string> old_path, std::optional<std::string> new_path) {
    ChangedFile entry;
    entry.status = status;
    if (old_path) entry.old_path = fs::path(*old_path);
    if (new_path) entry.new_path = fs::path(*new_path);
    return entry;
}
// Both paths are set even for an added or deleted file, where one side does not exist; the status
// alone tells the cases apart.
ChangedFile added(const std::string& path) { return change(ChangeStatus::Added, path, path); }
ChangedFile deleted(const std::string& path) { return change(ChangeStatus::Deleted, path, path); }
ChangedFile modified(const std::string& path) { return change(ChangeStatus::Modified, path, path); }

// Edges are taken as given and not derived from the files' imports, so a case can change the graph
// without touching a file, or the reverse.
snapshot::Snapshot snapshot_of(std::vector<snapshot::FileAnalysis> files, std::vector<snapshot::GraphEdge> edges = {}) {
    snapshot::Snapshot snapshot;
    snapshot.files = std::move(files);
    snapshot.edges = std::move(edges);
    return snapshot;
}

// One row of the table: two snapshots and a change list go in, and the four expected impact values
// come out. The change list is separate input, so a row can report a changed file while both
// snapshots are identical.
struct RiskCase {
    std::string name;
    snapshot::Snapshot from;
    snapshot::Snapshot to;
    std::vector<ChangedFile> changes;
    std::uint64_t affected_files;
    double risk;
    std::string summary;
    std::vector<std::string> consumers;
};

TEST(SnapshotComparison, RiskAndSummary) {
    // gone.ts is imported by x.ts and y.ts, lib.ts by y.ts alone. Rows that use this snapshot on
    // both sides have no edge or export differences, so their score comes from the change list
    // only.
    const snapshot::Snapshot importers =
        snapshot_of({file("x.ts", {"gone.ts"}), file("lib.ts"), file("y.ts", {"lib.ts", "gone.ts"})});
    // One removed export scores 0.15 in the kind-change row, so seven would reach 1.05; the cap
    // row expects 1.0.
    const snapshot::Snapshot seven_exports = snapshot_of({file(
        "e.ts", {}, {{"a", "function"}, {"b", "function"}, {"c", "function"}, {"d", "function"}, {"e", "function"},
                     {"f", "function"}, {"g", "function"}})});
    // The rows show the weights one at a time: a modified file adds 0.05, a removed one 0.1 and an
    // added one nothing, so the moved file scores 0.1. Renames and copies count as affected files
    // but add no risk. In the edge row, "x, y" against "y, x" is one edge removed and one added,
    // while the repeated a.ts to c.ts edge is no difference.
    const std::vector<RiskCase> cases = {
        {"identical", importers, importers, {}, 0, 0.0, "No significant changes", {}},
        {"one_modified_unimported", importers, importers, {modified("lone.ts")}, 1, 0.05, "1 files modified", {}},
        {"removed_with_two_importers", importers, importers, {deleted("gone.ts")}, 1, 0.1,
         "1 files removed, 2 consumers affected", {"x.ts", "y.ts"}},
        {"importer_of_two_changed_files_listed_once", importers, importers, {modified("lib.ts"), deleted("gone.ts")},
         2, 0.15000000000000002, "1 files removed, 1 files modified, 2 consumers affected", {"x.ts", "y.ts"}},
        {"renamed_only", importers, importers, {change(ChangeStatus::Renamed, "a.ts", "b.ts")}, 1, 0.0,
         "No significant changes", {}},
        {"copied_only", importers, importers, {change(ChangeStatus::Copied, "a.ts", "b.ts")}, 1, 0.0,
         "No significant changes", {}},
        {"renamed_without_old_path_is_dropped", importers, importers,
         {change(ChangeStatus::Renamed, std::nullopt, "b.ts")}, 0, 0.0, "No significant changes", {}},
        {"moved_file", snapshot_of({}), snapshot_of({}), {deleted("old/a.ts"), added("new/a.ts")}, 2, 0.1,
         "1 files added, 1 files removed", {}},
        {"seven_removed_exports_cap", seven_exports, snapshot_of({file("e.ts")}), {}, 0, 1.0, "7 exports removed", {}},
        {"kind_change_counts_once_toward_risk", snapshot_of({file("k.ts", {}, {{"k", "function"}})}),
         snapshot_of({file("k.ts", {}, {{"k", "class"}})}), {}, 0, 0.15, "1 exports removed", {}},
        {"edges", snapshot_of({}, {{"a.ts", "b.ts", "x, y"}, {"a.ts", "c.ts", ""}}),
         snapshot_of({}, {{"a.ts", "b.ts", "y, x"}, {"a.ts", "c.ts", ""}, {"a.ts", "c.ts", ""}}), {}, 0, 0.05,
         "1 imports added, 1 imports removed", {}},
    };
    // The row name is streamed into each check, since a failure inside the loop would otherwise
    // not tell which case it belongs to.
    for (const RiskCase& test_case : cases) {
        const SnapshotComparison comparison =
            compare_snapshots(test_case.from, test_case.to, std::nullopt, std::nullopt, test_case.changes);
        EXPECT_EQ(comparison.impact.affected_files, test_case.affected_files) << test_case.name;
        // The doubles are compared exactly. 0.05 + 0.1 gives 0.15000000000000002, so a change that
        // sums whole numbers and divides by 100 at the end would yield 0.15 and fail the row with
        // two changed files.
        EXPECT_EQ(comparison.impact.risk_score, test_case.risk) << test_case.name;
        EXPECT_EQ(comparison.impact.summary, test_case.summary) << test_case.name;
        // The order of the consumers counts as well, and y.ts appears once although it imports
        // both changed files.
        EXPECT_EQ(comparison.impact.affected_consumers, test_case.consumers) << test_case.name;
    }
}

TEST(SnapshotComparison, EdgeAndExportIdentity) {
    // The edge with symbol z is written with a double slash here and with a trailing slash on its
    // target in the other snapshot. Both spellings name the same edge, so z must appear in neither
    // difference list.
    const snapshot::Snapshot from = snapshot_of({file("src/k.ts", {}, {{"k", "function"}, {"gone", "const"}})},
                                                {{"src/a.ts", "src/b.ts", "x, , y"}, {"src//c.ts", "./d.ts", "z"}});
    // The edges stand in the opposite order from the first snapshot, which must not count as a
    // change.
    const snapshot::Snapshot to = snapshot_of({file("src/./k.ts", {}, {{"k", "class"}}), file("n.ts", {}, {{"n", "type"}})},
                                              {{"src/c.ts", "./d.ts/", "z"}, {"src/a.ts", "src/b.ts", "x, y"}});
    const SnapshotComparison comparison = compare_snapshots(from, to, std::nullopt, std::nullopt, {});
    // Paths compare component by component; symbols in order, empty pieces kept.
    EXPECT_EQ(comparison.graph.edges_added, (std::vector<ComparedEdge>{{"src/a.ts", "src/b.ts", {"x", "y"}}}));
    // "x, , y" splits into three pieces with an empty one in the middle, so it differs from "x, y"
    // and the edge is listed as both removed and added.
    EXPECT_EQ(comparison.graph.edges_removed, (std::vector<ComparedEdge>{{"src/a.ts", "src/b.ts", {"x", "", "y"}}}));
    // The kind is part of an export's identity, so k turning from function to class is one
    // addition and one removal. The lists are sorted, which puts n.ts before src/./k.ts although
    // it comes second in the input, and paths are reported as they were written.
    EXPECT_EQ(comparison.exports.added,
              (std::vector<ComparedExport>{{"n.ts", "n", "type"}, {"src/./k.ts", "k", "class"}}));
    EXPECT_EQ(comparison.exports.removed,
              (std::vector<ComparedExport>{{"src/k.ts", "gone", "const"}, {"src/k.ts", "k", "function"}}));
}

TEST(SnapshotComparison, ConsumersFollowOnlyImports) {
    // Three files reach lib.ts in three ways: this one through a re-export, the next through a
    // dynamic import, and i.ts through a plain import.
    snapshot::FileAnalysis reexporter = file("r.ts");
    reexporter.reexports.push_back({.source = "./lib", .kind = snapshot::reexport_kind::Star{}, .resolved = "lib.ts"});
    snapshot::FileAnalysis dynamic = file("d.ts");
    dynamic.dynamic_imports.push_back("lib.ts");
    const snapshot::Snapshot both = snapshot_of({reexporter, dynamic, file("i.ts", {"lib.ts"})});
    // The same snapshot on both sides leaves the modified lib.ts as the sole source of consumers.
    const SnapshotComparison comparison = compare_snapshots(both, both, std::nullopt, std::nullopt, {modified("lib.ts")});
    EXPECT_EQ(comparison.impact.affected_consumers, (std::vector<std::string>{"i.ts"}));
}

snapshot::CommitInfo commit(std::string hash, std::int64_t timestamp) {
    // Initializers in braces run in order, so hash is copied here; moving it into the first field
    // would leave substr a moved-from string.
    return {.hash = hash, .short_hash = hash.substr(0, 7), .author = "Ada", .author_email = "ada@example.invalid",
            .date = "1970-01-01T00:00:00Z", .timestamp = timestamp, .message = "first", .message_full = "first\n\nbody"};
}

TEST(SnapshotComparison, JsonDocument) {
    // Between the two snapshots src/a.ts loses its export, the edge that used it disappears and
    // b.txt appears, so the document has entries for files, edges and exports.
    const snapshot::Snapshot from = snapshot_of({file("src/a.ts", {}, {{"beta", "function"}}), file("src/c.ts", {"src/a.ts"})},
                                                {{"src/c.ts", "src/a.ts", "beta"}});
    const snapshot::Snapshot to = snapshot_of({file("src/a.ts"), file("src/c.ts", {"src/a.ts"}), file("b.txt")});
    // Only the first commit is given, so the output shows a filled commit beside a missing one.
    // Its timestamp of -5 lies before the epoch and needs a signed field.
    const SnapshotComparison comparison = compare_snapshots(
        from, to, commit(std::string(40, 'a'), -5), std::nullopt,
        {added("b.txt"), modified("src/a.ts"), change(ChangeStatus::Renamed, "o.ts", "n.ts")});
    // The writer ends without a line break while the golden text has one, so it is added before
    // comparing.
    EXPECT_EQ(snapshot_comparison_to_json(comparison).value() + "\n", read_golden("snapshot_comparison.json"));

    const std::string compact = snapshot_comparison_to_json(comparison, json::Style::compact).value();
    // Line breaks inside a commit message would be escaped in JSON, so a raw one could only come
    // from the layout.
    EXPECT_EQ(compact.find('\n'), std::string::npos);
    EXPECT_EQ(compact.find(": "), std::string::npos);
    EXPECT_TRUE(compact.starts_with("{\"from_commit\":{\"hash\":\"aaaa"));
    // A missing commit is written as null and its key is kept.
    EXPECT_NE(compact.find("\"to_commit\":null,"), std::string::npos);
}

TEST(SnapshotComparison, JsonRefusesPathsThatAreNotUtf8) {
    // The byte 0xFF cannot occur in UTF-8. The comparison itself accepts such a path; the error
    // appears when the result is turned into JSON.
    const SnapshotComparison comparison =
        compare_snapshots(snapshot_of({}), snapshot_of({}), std::nullopt, std::nullopt, {added("bad\xff.ts")});
    const Result<std::string> text = snapshot_comparison_to_json(comparison);
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, "path contains invalid UTF-8 characters");
}

TEST(SnapshotComparison, TextReports) {
    snapshot::FileAnalysis many_exports = file("src/a.ts");
    // Numbering starts at 10 so that every name has two digits and text order equals numeric
    // order: e10 to e21 here, f10 to f34 for the added files below.
    for (int index = 0; index < 12; ++index) {
        snapshot::ExportSymbol symbol;
        symbol.name = "e" + std::to_string(10 + index);
        symbol.kind = "function";
        many_exports.exports.push_back(std::move(symbol));
    }
    std::vector<ChangedFile> changes;
    for (int index = 0; index < 25; ++index) changes.push_back(added("new/f" + std::to_string(10 + index) + ".ts"));
    changes.push_back(deleted("gone.ts"));
    changes.push_back(modified("src/a.ts"));
    // src/a.ts keeps none of its twelve exports and gains "fresh", so both export lists have
    // content.
    const snapshot::Snapshot to = snapshot_of({file("src/a.ts", {}, {{"fresh", "const"}})});
    const SnapshotComparison comparison =
        compare_snapshots(snapshot_of({many_exports}), to, std::nullopt, std::nullopt, changes);

    // One comparison is rendered in both views, so any difference between the two goldens comes
    // from the view and the labels. The labels are arguments; the comparison holds no commits to
    // take them from.
    EXPECT_EQ(render_comparison_text(comparison, ComparisonView::AutoScanned, "HEAD~1", std::nullopt),
              read_golden("snapshot_diff_auto_scanned.txt"));
    EXPECT_EQ(render_comparison_text(comparison, ComparisonView::Snapshots, "base", std::string("next")),
              read_golden("snapshot_diff.txt"));
    // Without differences just the header, summary and score remain, the score with two decimals
    // and a blank line at the end.
    EXPECT_EQ(render_comparison_text(compare_snapshots(to, to, std::nullopt, std::nullopt, {}),
                                     ComparisonView::Snapshots, "a", std::nullopt),
              "Snapshot Diff:\n  From: a\n  To:   (current)\n\nSummary: No significant changes\nRisk Score: 0.00\n\n");
}

}  // namespace
}  // namespace corv::analyzer::findings
