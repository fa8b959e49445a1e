/*
 * Serializes a severity and a text for the client's log through the caller's `notify`; the text
 * must be UTF-8, or dump() throws.
 */
#include "language-server/src/backend/client_messages.h"

#include <string>

#include <nlohmann/json.hpp>

namespace corv::lsp::backend {

void send_log_message(const documents::Notify& notify, MessageType type, std::string_view text) {
    const nlohmann::ordered_json params = {{"type", static_cast<int>(type)}, {"message", std::string(text)}};
    notify("window/logMessage", params.dump());
}

}  // namespace corv::lsp::backend
