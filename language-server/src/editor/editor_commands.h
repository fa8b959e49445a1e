// `workspace/executeCommand` for every command the code actions and lenses
// carry, so that a client with no extension of its own can run them. A
// command that produces text (impact, importers, cycles, dead exports)
// writes it as a Markdown page under the project's cache and opens it
// through `window/showDocument`; the report opens outside the editor. A
// client that cannot show documents gets the same text through
// `window/showMessage`. Every answer names what it showed:
// {"uri": <file URI>} (the atlas card keeps its own answer). The ids are
// protocol/editor_command_ids.h.
// `editor.action.findReferences` is the editor's own command and stays
// with the client.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/backend/backend.h"

namespace corv::lsp::editor {

// What a command may ask of the client.
struct ClientWindow {
    bool shows_documents = false;
    // Sends `window/showDocument` with these params.
    std::function<void(const nlohmann::json& params)> show_document;
    // Sends `window/showMessage` (info) with this text.
    std::function<void(const std::string& text)> show_message;
};

// Runs the command the params name; -32602 for an unknown command or
// malformed arguments.
Result<nlohmann::json, jsonrpc::ResponseError> execute_editor_command(const backend::Backend& backend,
                                                                      const nlohmann::json& params,
                                                                      const ClientWindow& window);

}  // namespace corv::lsp::editor
