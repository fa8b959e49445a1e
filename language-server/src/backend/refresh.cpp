/*
 * Runs the reload steps one after another on the calling thread, so the republished diagnostics
 * come from the newly loaded slots and the closing message goes out only after them.
 */
#include "language-server/src/backend/refresh.h"

#include "language-server/src/backend/client_messages.h"
#include "language-server/src/backend/workspace_loading.h"
#include "language-server/src/process/freed_memory.h"

namespace corv::lsp::backend {

void refresh_workspace(Backend& backend, const documents::Notify& notify, const std::function<void()>& republish) {
    load_or_scan_workspace(backend, notify);
    load_sub_workspaces(backend);
    republish();
    process::release_freed_memory();  // the replaced snapshot's pages
    send_log_message(notify, MessageType::info, "corvane-lsp refreshed");
}

}  // namespace corv::lsp::backend
