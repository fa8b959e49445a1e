// The `window/logMessage` notifications that tell the client about the
// workspace snapshot and readiness.
#pragma once

#include <string_view>

#include "language-server/src/documents/diagnostics_publisher.h"

namespace corv::lsp::backend {

enum class MessageType { warning = 2, info = 3 };

void send_log_message(const documents::Notify& notify, MessageType type, std::string_view text);

}  // namespace corv::lsp::backend
