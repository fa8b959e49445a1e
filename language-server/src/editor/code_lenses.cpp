/*
 * Builds the lenses of one document from the loaded snapshot. The path is matched to a snapshot
 * file, and each export that has a line and passes the name check gets a lens titled with its
 * count of importer sites. The lens carries `file` and `symbol`, the members from which the
 * command behind it repeats the same lookup.
 */
#include "language-server/src/editor/code_lenses.h"

#include <algorithm>

#include "language-server/src/editor/symbol_words.h"
#include "language-server/src/snapshot/document_match.h"
#include "language-server/src/snapshot/importer_sites.h"

namespace corv::lsp::editor {

std::string lens_title(std::uint64_t importers) {
    if (importers == 0) return "unused (0 importers)";
    if (importers == 1) return "1 importer";
    return std::to_string(importers) + " importers";
}

nlohmann::json code_lenses(const snapshot_state::EditorSnapshot& loaded, std::string_view path) {
    const snapshot_state::DocumentMatch document(path, loaded.root);
    const auto& files = loaded.snapshot->files;
    const auto file = std::find_if(files.begin(), files.end(),
                                   [&](const snapshot::FileAnalysis& candidate) { return document(candidate.path); });
    if (file == files.end()) return nullptr;
    const snapshot_state::DocumentImporters importers(loaded, document);
    nlohmann::json lenses = nlohmann::json::array();
    for (const snapshot::ExportSymbol& exported : file->exports) {
        if (!exported.line || !names_a_symbol(exported.name)) continue;
        const std::uint64_t line = *exported.line > 0 ? *exported.line - 1 : 0;
        const nlohmann::json position = {{"line", line}, {"character", 0}};
        lenses.push_back({{"range", {{"start", position}, {"end", position}}},
                          {"command", {{"title", lens_title(importers.sites(exported.name).size())},
                                       {"command", "corvane.findImporters"},
                                       {"arguments", nlohmann::json::array({{{"file", path}, {"symbol", exported.name}}})}}}});
    }
    if (lenses.empty()) return nullptr;
    return lenses;
}

}  // namespace corv::lsp::editor
