/*
 * Lists the files that import a document, with the line of the import, for the whole document or
 * for one symbol. `DocumentImporters` walks the snapshot's edges once and keeps those that lead to
 * the document; `sites` then filters them through `edge_uses_symbol`, sorts them and drops
 * repeats. The kept pointers lead into the snapshot, so its owner must outlive the
 * `DocumentImporters`.
 */
#include "language-server/src/snapshot/importer_sites.h"

#include <algorithm>
#include <tuple>

#include "common/text/unicode.h"
#include "language-server/src/snapshot/import_site.h"
#include "language-server/src/snapshot/paths_match.h"

namespace corv::lsp::snapshot_state {

namespace {

// For the label "a, b" and the symbol "b", the first piece is "a"; the search goes on at index 2,
// where " b" is trimmed to "b" and matches. After the last comma `comma - start` is a huge count,
// which `substr` cuts to the rest of the label.
bool label_names(std::string_view label, std::string_view symbol) {
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = label.find(',', start);
        const std::string_view piece = text::trim(label.substr(start, comma - start));
        if (piece == symbol || piece == "*") return true;
        if (comma == std::string_view::npos) return false;
        start = comma + 1;
    }
}

bool import_names(const snapshot::ImportEntry& entry, std::string_view symbol) {
    return std::any_of(entry.symbols.begin(), entry.symbols.end(), [&](const snapshot::ImportSymbol& named) {
        return named.name == symbol || named.name == "*" || (symbol == "default" && named.is_default);
    });
}

bool reexport_forwards(const snapshot::FileAnalysis& importer, std::string_view symbol) {
    bool any = false;
    for (const snapshot::ExportSymbol& exported : importer.exports) {
        // Other kinds of export say nothing about forwarding, so they neither match nor set `any`.
        if (exported.kind != "reexport") continue;
        if (exported.name == symbol) return true;
        any = true;
    }
    return !any;
}

// Null when no snapshot file matches the path. The edge is kept all the same, and for a symbol it
// is then judged by its label alone.
const snapshot::FileAnalysis* file_named(const snapshot::Snapshot& snapshot, const FileNameIndex& names,
                                         std::string_view path) {
    for (const std::size_t at : names.candidates(path)) {
        if (paths_match(snapshot.files[at].path, path)) return &snapshot.files[at];
    }
    return nullptr;
}

}  // namespace

bool edge_uses_symbol(const snapshot::GraphEdge& edge, const snapshot::FileAnalysis* importer, std::string_view symbol) {
    if (label_names(edge.label, symbol)) return true;
    if (!importer) return false;
    for (const snapshot::ImportEntry& entry : importer->imports) {
        const std::string& target = entry.resolved_path ? *entry.resolved_path : entry.source;
        // A file may import the same target more than once, so a matching target without the
        // symbol does not end the search.
        if (paths_match(target, edge.to) && import_names(entry, symbol)) return true;
    }
    // The label test has to guard `reexport_forwards`, which is true for a file without
    // re-exports: without it, an importer that lists only other names would count for the symbol.
    return snapshot::is_reexport_label(edge.label) && reexport_forwards(*importer, symbol);
}

DocumentImporters::DocumentImporters(const EditorSnapshot& loaded, const DocumentMatch& document) {
    const snapshot::Snapshot& snapshot = *loaded.snapshot;
    const FileNameIndex& names = loaded.passes->file_names();
    for (const snapshot::GraphEdge& edge : snapshot.edges) {
        if (!document(edge.to)) continue;
        const auto line = find_import_site(snapshot.files, names, edge.from, edge.to);
        // The line is looked up here, once per edge, so asking for several symbols does not repeat
        // the search.
        incoming_.push_back({&edge, file_named(snapshot, names, edge.from), line.value_or(0)});
    }
}

std::vector<ImporterSite> DocumentImporters::sites(std::optional<std::string_view> symbol) const {
    std::vector<ImporterSite> sites;
    for (const Incoming& incoming : incoming_) {
        if (symbol && !edge_uses_symbol(*incoming.edge, incoming.importer, *symbol)) continue;
        sites.push_back({incoming.edge->from, incoming.line});
    }
    std::sort(sites.begin(), sites.end(),
              [](const ImporterSite& a, const ImporterSite& b) { return std::tie(a.path, a.line) < std::tie(b.path, b.line); });
    // `unique` drops only neighbouring repeats, so it relies on the sort above. Two edges from one
    // file to the same target find the same first import line and become one site.
    sites.erase(std::unique(sites.begin(), sites.end()), sites.end());
    return sites;
}

std::vector<ImporterSite> importer_sites_of(const backend::SnapshotSlot& slot, std::string_view document_path,
                                            std::optional<std::string_view> symbol) {
    const std::optional<EditorSnapshot> loaded = editor_snapshot(slot);
    if (!loaded) return {};
    // The sites hold their own path strings, so the result stays valid after `loaded` and the
    // temporary importers are gone.
    return DocumentImporters(*loaded, DocumentMatch(document_path, loaded->root)).sites(symbol);
}

}  // namespace corv::lsp::snapshot_state
