// `textDocument/codeLens`: above each export of the document, how many
// importers use it; each lens runs `corvane.findImporters` for its export.
// The counts come from the snapshot, so they change only
// when it does, not while the document is edited.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "language-server/src/snapshot/editor_passes.h"

namespace corv::lsp::editor {

// "unused (0 importers)", "1 importer", "<n> importers".
std::string lens_title(std::uint64_t importers);

// The lenses of the document at the decoded `path`, in the file's export
// order; null when there are none.
nlohmann::json code_lenses(const snapshot_state::EditorSnapshot& loaded, std::string_view path);

}  // namespace corv::lsp::editor
