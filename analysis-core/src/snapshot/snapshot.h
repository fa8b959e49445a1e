// The snapshot document: the header, the per-file records, the import graph
// and the project-wide blocks, with its one description (see describe.h).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/bridges.h"
#include "snapshot/describe.h"
#include "snapshot/file_analysis.h"
#include "snapshot/metadata.h"
#include "snapshot/record_support.h"

namespace corv::snapshot {

// One edge of the import graph.
struct GraphEdge {
    static constexpr std::string_view record_name = "GraphEdge";
    std::string from;   // the importing file
    std::string to;     // the imported or re-exported file
    std::string label;  // the edge kind ("import", "reexport", "mod", ...)
    bool operator==(const GraphEdge&) const = default;
};

// The labels of re-export edges: "reexport", and "type_reexport" for a
// re-export of types only.
inline constexpr std::string_view kReexportLabel = "reexport";
inline constexpr std::string_view kTypeReexportLabel = "type_reexport";
inline bool is_reexport_label(std::string_view label) {
    return label == kReexportLabel || label == kTypeReexportLabel;
}
template <class V>
void describe(V& v, GraphEdge& r) {
    v("from", r.from, rules::required);
    v("to", r.to, rules::required);
    v("label", r.label, rules::required);
}

struct Snapshot {
    static constexpr std::string_view record_name = "Snapshot";
    SnapshotMetadata metadata;
    std::vector<FileAnalysis> files;  // in scan order
    std::vector<GraphEdge> edges;
    // exported symbol name -> paths of the files that export a symbol of that name
    std::map<std::string, std::vector<std::string>> export_index;
    std::vector<CommandBridge> command_bridges;
    std::vector<EventBridge> event_bridges;
    std::vector<BarrelFile> barrels;
    std::optional<SemanticFacts> semantic_facts;
    bool operator==(const Snapshot&) const = default;
};
template <class V>
void describe(V& v, Snapshot& r) {
    v("metadata", r.metadata, rules::required);
    v("files", r.files, rules::defaulted);
    v("edges", r.edges, rules::defaulted);
    v("export_index", r.export_index, rules::defaulted);
    v("command_bridges", r.command_bridges, rules::defaulted);
    v("event_bridges", r.event_bridges, rules::defaulted);
    v("barrels", r.barrels, rules::defaulted);
    v("semantic_facts", r.semantic_facts, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none_trailing});
}

class RenderedRecords;

// What an incremental scan takes from the previous snapshot: its header and
// its file records. Read from a snapshot document, the other members are
// stepped over unread.
struct SnapshotRecords {
    static constexpr std::string_view record_name = "Snapshot";
    SnapshotMetadata metadata;
    std::vector<FileAnalysis> files;  // in scan order
    // The records' texts, when the document is this build's own rendering
    // (rendered_records.h); not a member of the document.
    std::shared_ptr<const RenderedRecords> rendered;
};
template <class V>
void describe(V& v, SnapshotRecords& r) {
    v("metadata", r.metadata, rules::required);
    v("files", r.files, rules::defaulted);
}

}  // namespace corv::snapshot
