/*
 * Brings the server to its working state in one blocking pass, and tests the shutdown flag after
 * each snapshot step so that a stopping server begins no further work.
 */
#include "language-server/src/backend/startup.h"

#include "language-server/src/backend/client_messages.h"
#include "language-server/src/backend/workspace_loading.h"
#include "language-server/src/process/logging.h"

namespace corv::lsp::backend {

void run_startup(Backend& backend, const documents::Notify& notify, const watcher::Spawn& spawn) {
    logs::backend().info("corvane-lsp server initialized");
    load_or_scan_workspace(backend, notify);
    if (backend.shutting_down.load()) return;
    load_sub_workspaces(backend);
    backend.republish_open_documents();
    if (backend.shutting_down.load()) return;
    if (const auto root = std::get<0>(workspace_root(backend, nullptr))) {
        // Copied out, so the read access ends with this statement and is not held while the
        // watcher starts.
        const WatcherConfig config = **backend.watcher_config.read();
        watcher::start_file_watcher(backend, *root, config, notify, spawn);
    }
    send_log_message(notify, MessageType::info, "corvane-lsp ready");
}

}  // namespace corv::lsp::backend
