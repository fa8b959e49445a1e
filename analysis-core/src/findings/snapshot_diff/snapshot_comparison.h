// What changed between two snapshots: the file changes git lists between two
// commits, the import edges and exported symbols that appeared or
// disappeared, the files of the newer snapshot that import a modified or
// removed file, a risk score and a one-line summary; and the comparison's
// JSON. A pure function of its inputs: no git, no disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "common/json/writer.h"
#include "snapshot/git_repository.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

namespace rules = snapshot::rules;

struct FileChanges {
    static constexpr std::string_view record_name = "FileChanges";
    std::vector<std::filesystem::path> added;
    std::vector<std::filesystem::path> removed;
    std::vector<std::filesystem::path> modified;
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> renamed;  // (old, new)
    bool operator==(const FileChanges&) const = default;
};
template <class V>
void describe(V& v, FileChanges& r) {
    v("added", r.added, rules::required);
    v("removed", r.removed, rules::required);
    v("modified", r.modified, rules::required);
    v("renamed", r.renamed, rules::required);
}

// An import edge by identity: its ends and its label cut at every ", ".
struct ComparedEdge {
    static constexpr std::string_view record_name = "ComparedEdge";
    std::string from;
    std::string to;
    std::vector<std::string> symbols;
    bool operator==(const ComparedEdge&) const = default;
};
template <class V>
void describe(V& v, ComparedEdge& r) {
    v("from", r.from, rules::required);
    v("to", r.to, rules::required);
    v("symbols", r.symbols, rules::required);
}

struct GraphChanges {
    static constexpr std::string_view record_name = "GraphChanges";
    std::vector<ComparedEdge> edges_added;  // sorted by (from, to, symbols)
    std::vector<ComparedEdge> edges_removed;
    bool operator==(const GraphChanges&) const = default;
};
template <class V>
void describe(V& v, GraphChanges& r) {
    v("edges_added", r.edges_added, rules::required);
    v("edges_removed", r.edges_removed, rules::required);
}

struct ComparedExport {
    static constexpr std::string_view record_name = "ComparedExport";
    std::string file;
    std::string name;
    std::string kind;
    bool operator==(const ComparedExport&) const = default;
};
template <class V>
void describe(V& v, ComparedExport& r) {
    v("file", r.file, rules::required);
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
}

struct ExportChanges {
    static constexpr std::string_view record_name = "ExportChanges";
    std::vector<ComparedExport> added;  // sorted by (file, name, kind)
    std::vector<ComparedExport> removed;
    bool operator==(const ExportChanges&) const = default;
};
template <class V>
void describe(V& v, ExportChanges& r) {
    v("added", r.added, rules::required);
    v("removed", r.removed, rules::required);
}

struct ImpactSummary {
    static constexpr std::string_view record_name = "ImpactSummary";
    std::uint64_t affected_files = 0;
    // Files of the newer snapshot importing a modified or removed file, in
    // its file order.
    std::vector<std::string> affected_consumers;
    double risk_score = 0.0;
    std::string summary;
    bool operator==(const ImpactSummary&) const = default;
};
template <class V>
void describe(V& v, ImpactSummary& r) {
    v("affected_files", r.affected_files, rules::required);
    v("affected_consumers", r.affected_consumers, rules::required);
    v("risk_score", r.risk_score, rules::required);
    v("summary", r.summary, rules::required);
}

struct SnapshotComparison {
    static constexpr std::string_view record_name = "SnapshotComparison";
    std::optional<snapshot::CommitInfo> from_commit;
    std::optional<snapshot::CommitInfo> to_commit;
    FileChanges files;
    GraphChanges graph;
    ExportChanges exports;
    ImpactSummary impact;
    bool operator==(const SnapshotComparison&) const = default;
};
template <class V>
void describe(V& v, SnapshotComparison& r) {
    v("from_commit", r.from_commit, rules::nullable);
    v("to_commit", r.to_commit, rules::nullable);
    v("files", r.files, rules::required);
    v("graph", r.graph, rules::required);
    v("exports", r.exports, rules::required);
    v("impact", r.impact, rules::required);
}

SnapshotComparison compare_snapshots(const snapshot::Snapshot& from_snapshot, const snapshot::Snapshot& to_snapshot,
                                     std::optional<snapshot::CommitInfo> from_commit,
                                     std::optional<snapshot::CommitInfo> to_commit,
                                     const std::vector<snapshot::ChangedFile>& changed_files);

// The comparison as one JSON object (pretty: two-space indentation, no final
// line break; compact: no whitespace). A path that is not valid UTF-8 fails
// the whole text.
Result<std::string> snapshot_comparison_to_json(const SnapshotComparison& comparison,
                                                json::Style style = json::Style::pretty);

}  // namespace corv::analyzer::findings
