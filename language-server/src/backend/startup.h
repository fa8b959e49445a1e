// What `initialized` does: the workspace snapshot, the sub-workspaces, the
// diagnostics of the documents opened meanwhile, the file watcher, then
// "corvane-lsp ready" on every path; a `shutdown` meanwhile ends it early. It never fails;
// problems go to the log and, for the workspace snapshot, to the client.
// Blocking: it runs on the blocking pool, so requests and document
// changes are served meanwhile.
#pragma once

#include "language-server/src/backend/backend.h"
#include "language-server/src/documents/diagnostics_publisher.h"
#include "language-server/src/watcher/file_watcher.h"

namespace corv::lsp::backend {

void run_startup(Backend& backend, const documents::Notify& notify, const watcher::Spawn& spawn);

}  // namespace corv::lsp::backend
