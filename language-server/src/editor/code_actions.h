// `textDocument/codeAction`: quick fixes for the dead-export and cycle
// diagnostics last published for the document, a link to the matching
// Vevazar Adara card, refactors that hand the document's structure to the
// editor client's commands, and the same for the identifier under the
// cursor. Quick fixes only ever propose edits for the editor to apply.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "language-server/src/documents/content_changes.h"
#include "language-server/src/documents/live_documents.h"
#include "language-server/src/snapshot/editor_passes.h"

namespace corv::lsp::editor {

struct CodeActionRequest {
    std::string uri;   // as received
    std::string path;  // the URI's decoded path
    documents::EditorRange range;
    nlohmann::json published = nlohmann::json::array();  // the document's stored diagnostics
    std::optional<std::string> text;                     // the open document's text
    std::shared_ptr<const documents::OpenDocument> live;  // its live parse, for JS/TS documents
    bool client_creates_files = false;
};

// The actions in order (each in-range diagnostic's, the file's, the
// cursor identifier's); null when there are none. `loaded` is none while
// no snapshot is loaded.
nlohmann::json code_actions(const std::optional<snapshot_state::EditorSnapshot>& loaded,
                            const CodeActionRequest& request);

// The line appended to the ignore file: "@corvignore: dead-ok " and the
// relative path with "*?[]{}" and "\" escaped, so it exempts that one file.
std::string dead_ok_entry(std::string_view relative_path);

}  // namespace corv::lsp::editor
