/*
 * Compares two snapshots and sums up the impact of what changed between them. File changes come
 * from the caller's list of changed files, while edges and exports are compared from the snapshots
 * themselves. For those, each side becomes a sorted list without duplicates, and one linear pass
 * in each direction yields the added and the removed records. The impact figures are worked out
 * last, since they read the file, edge and export results.
 */
#include "findings/snapshot_diff/snapshot_comparison.h"

#include <algorithm>
#include <tuple>
#include <unordered_set>

#include <fmt/format.h>

#include "common/paths/paths.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;
using snapshot::ChangedFile;
using snapshot::ChangeStatus;

namespace {

// An edge's label cut at every ", ", empty pieces kept; "" gives no piece.
std::vector<std::string> label_symbols(std::string_view label) {
    // "a, b" gives "a" and "b", and "a, " gives "a" and an empty piece. A comma without a space
    // does not cut.
    std::vector<std::string> symbols;
    if (label.empty()) return symbols;
    while (true) {
        const std::size_t cut = label.find(", ");
        // When no separator is left, cut is npos and substr takes the whole rest as the last
        // piece.
        symbols.emplace_back(label.substr(0, cut));
        if (cut == std::string_view::npos) return symbols;
        label.remove_prefix(cut + 2);
    }
}

// A record with the key it is compared by: paths component-wise, texts
// byte for byte.
template <class Record, class Key>
struct Keyed {
    // Used for sorting and matching only; the record beside it keeps the paths as the snapshot
    // spells them.
    Key key;
    Record record;
};

template <class Record, class Key>
void sort_unique(std::vector<Keyed<Record, Key>>& entries) {
    // Sorting must come first, because std::unique drops only neighbouring duplicates. Which of
    // several records with equal keys survives is not fixed, as std::sort is not stable.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key < b.key; });
    entries.erase(std::unique(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.key == b.key; }),
                  entries.end());
}

// The records of `present` whose key `absent` lacks, in key order.
template <class Record, class Key>
std::vector<Record> missing_from(const std::vector<Keyed<Record, Key>>& present,
                                 const std::vector<Keyed<Record, Key>>& absent) {
    std::vector<Record> result;
    // Moves forward only, which works because both lists are sorted by key. With present a, c, d
    // and absent b, c, the results are a and d: a is smaller than b, c meets its equal, and d
    // finds the other list used up.
    auto other = absent.begin();
    for (const auto& entry : present) {
        while (other != absent.end() && other->key < entry.key) ++other;
        // The cursor now stands at the first key not smaller than the entry's, so one equality
        // test settles whether the key is there.
        if (other == absent.end() || !(other->key == entry.key)) result.push_back(entry.record);
    }
    return result;
}

using EdgeKey = std::tuple<std::string, std::string, std::vector<std::string>>;
using ExportKey = std::tuple<std::string, std::string, std::string>;

std::vector<Keyed<ComparedEdge, EdgeKey>> edge_set(const std::vector<snapshot::GraphEdge>& edges) {
    std::vector<Keyed<ComparedEdge, EdgeKey>> set;
    set.reserve(edges.size());
    for (const snapshot::GraphEdge& edge : edges) {
        ComparedEdge compared{edge.from, edge.to, label_symbols(edge.label)};
        // The symbols are part of the key, in label order. An import that gains a symbol therefore
        // shows up as one edge removed and one added, and "a, b" differs from "b, a".
        EdgeKey key{paths::normalize(edge.from), paths::normalize(edge.to), compared.symbols};
        set.push_back({std::move(key), std::move(compared)});
    }
    sort_unique(set);
    return set;
}

std::vector<Keyed<ComparedExport, ExportKey>> export_set(const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<Keyed<ComparedExport, ExportKey>> set;
    for (const snapshot::FileAnalysis& file : files) {
        const std::string file_key = paths::normalize(file.path);
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            // The kind is part of the key too, so an export that turns from one kind into another
            // counts as both removed and added.
            set.push_back({ExportKey{file_key, symbol.name, symbol.kind}, ComparedExport{file.path, symbol.name, symbol.kind}});
        }
    }
    sort_unique(set);
    return set;
}

FileChanges file_changes(const std::vector<ChangedFile>& changed_files) {
    FileChanges files;
    for (const ChangedFile& change : changed_files) {
        // An entry that lacks the path its status needs is passed over and counts nowhere in the
        // result.
        switch (change.status) {
            case ChangeStatus::Added:
                if (change.new_path) files.added.push_back(*change.new_path);
                break;
            case ChangeStatus::Deleted:
                if (change.old_path) files.removed.push_back(*change.old_path);
                break;
            case ChangeStatus::Modified:
                if (change.new_path) files.modified.push_back(*change.new_path);
                break;
            case ChangeStatus::Renamed:
            case ChangeStatus::Copied:
                // Copies share the renamed list, so both are counted together in affected_files.
                if (change.old_path && change.new_path) files.renamed.emplace_back(*change.old_path, *change.new_path);
                break;
        }
    }
    return files;
}

std::vector<std::string> affected_consumers(const FileChanges& files, const snapshot::Snapshot& to_snapshot) {
    std::unordered_set<std::string> changed;
    // Added and renamed files are not looked up, so importing one of them does not make a file a
    // consumer here.
    for (const auto* list : {&files.modified, &files.removed}) {
        for (const fs::path& path : *list) changed.insert(paths::from_native(path));
    }
    std::vector<std::string> consumers;
    if (changed.empty()) return consumers;
    for (const snapshot::FileAnalysis& file : to_snapshot.files) {
        const bool imports_changed = std::any_of(file.imports.begin(), file.imports.end(), [&](const auto& entry) {
            // Compares path texts exactly, so from_native must yield the form in which
            // resolved_path is stored. An import that was not resolved never matches.
            return entry.resolved_path && changed.contains(*entry.resolved_path);
        });
        // A file is listed once however many changed files it imports, and also when it was itself
        // changed.
        if (imports_changed) consumers.push_back(file.path);
    }
    return consumers;
}

std::string summary_line(const std::vector<std::pair<std::size_t, std::string_view>>& counts) {
    std::string summary;
    for (const auto& [count, noun] : counts) {
        // Zero counts are left out: 2 added, 0 removed and 1 modified give "2 files added, 1 files
        // modified".
        if (count == 0) continue;
        if (!summary.empty()) summary += ", ";
        summary += fmt::format("{} {}", count, noun);
    }
    return summary.empty() ? std::string("No significant changes") : summary;
}

}  // namespace

SnapshotComparison compare_snapshots(const snapshot::Snapshot& from_snapshot, const snapshot::Snapshot& to_snapshot,
                                     std::optional<snapshot::CommitInfo> from_commit,
                                     std::optional<snapshot::CommitInfo> to_commit,
                                     const std::vector<ChangedFile>& changed_files) {
    SnapshotComparison comparison;
    comparison.from_commit = std::move(from_commit);
    comparison.to_commit = std::move(to_commit);
    // Has to precede the impact part, which reads these lists for the consumers, the file count
    // and the score.
    comparison.files = file_changes(changed_files);

    const auto old_edges = edge_set(from_snapshot.edges);
    const auto new_edges = edge_set(to_snapshot.edges);
    // Swapping the arguments swaps the meaning: records only in the new set are added, those only
    // in the old set are removed.
    comparison.graph.edges_added = missing_from(new_edges, old_edges);
    comparison.graph.edges_removed = missing_from(old_edges, new_edges);

    const auto old_exports = export_set(from_snapshot.files);
    const auto new_exports = export_set(to_snapshot.files);
    comparison.exports.added = missing_from(new_exports, old_exports);
    comparison.exports.removed = missing_from(old_exports, new_exports);

    ImpactSummary& impact = comparison.impact;
    impact.affected_consumers = affected_consumers(comparison.files, to_snapshot);
    const FileChanges& files = comparison.files;
    impact.affected_files = files.added.size() + files.modified.size() + files.removed.size() + files.renamed.size();
    const auto as_double = [](std::size_t count) { return static_cast<double>(count); };
    // Removals and modified files raise the score; additions and renames do not. Two removed
    // exports, three removed edges, one removed file and four modified files give 0.30 + 0.15 +
    // 0.10 + 0.20 = 0.75. Seven removed exports alone would give 1.05 and are held at 1.0. The
    // brackets fix the order of the floating-point additions, and regrouping them could change the
    // last digits.
    impact.risk_score = std::min(
        0.15 * as_double(comparison.exports.removed.size()) +
            (0.05 * as_double(comparison.graph.edges_removed.size()) +
             (0.1 * as_double(files.removed.size()) + 0.05 * as_double(files.modified.size()))),
        1.0);
    // The order of the rows is the order of the words in the summary. Edge counts are distinct
    // edges, as duplicates were dropped before comparing.
    impact.summary = summary_line({
        {files.added.size(), "files added"},
        {files.removed.size(), "files removed"},
        {files.modified.size(), "files modified"},
        {comparison.graph.edges_added.size(), "imports added"},
        {comparison.graph.edges_removed.size(), "imports removed"},
        {comparison.exports.removed.size(), "exports removed"},
        {impact.affected_consumers.size(), "consumers affected"},
    });
    return comparison;
}

Result<std::string> snapshot_comparison_to_json(const SnapshotComparison& comparison, json::Style style) {
    std::string text;
    json::Writer writer(text, style);
    // On a failed write the text built so far is dropped and only the error is returned.
    if (Result<void> written = snapshot::write_json(comparison, writer); !written) return written.take_error();
    return text;
}

}  // namespace corv::analyzer::findings
