// The importers of a document, optionally only those that use one of its
// symbols. An edge from F to the document uses symbol S when a trimmed
// comma piece of its label is S or "*" (labels that list names); or an
// import of F that leads to the document lists S or "*" (or a default
// symbol, for S "default"); or the edge re-exports and F either forwards
// everything (no export of kind "reexport") or re-exports S by name. The
// scan labels edges by kind, so without the last two rules no importer
// would ever count for a symbol.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "language-server/src/backend/backend.h"
#include "language-server/src/snapshot/document_match.h"
#include "language-server/src/snapshot/editor_passes.h"

namespace corv::lsp::snapshot_state {

struct ImporterSite {
    std::string path;        // the edge's `from` as recorded
    std::uint64_t line = 0;  // of the import statement; 0 when not located
    bool operator==(const ImporterSite&) const = default;
};

// Whether the edge from `importer` (none when it is no snapshot file) uses
// `symbol`.
bool edge_uses_symbol(const snapshot::GraphEdge& edge, const snapshot::FileAnalysis* importer, std::string_view symbol);

// The edges into one document, found once and then asked per symbol.
class DocumentImporters {
public:
    DocumentImporters(const EditorSnapshot& loaded, const DocumentMatch& document);

    // Sorted by path bytes, then line; each (path, line) pair once.
    std::vector<ImporterSite> sites(std::optional<std::string_view> symbol) const;

private:
    struct Incoming {
        const snapshot::GraphEdge* edge;
        const snapshot::FileAnalysis* importer;
        std::uint64_t line;
    };
    std::vector<Incoming> incoming_;
};

// The same over the slot's snapshot; empty while the slot is empty. Takes
// the slot's read access once, to copy the snapshot out.
std::vector<ImporterSite> importer_sites_of(const backend::SnapshotSlot& slot, std::string_view document_path,
                                            std::optional<std::string_view> symbol);

}  // namespace corv::lsp::snapshot_state
