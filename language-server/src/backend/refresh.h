// `corvane/refresh`: the two snapshot steps of startup again (load, rescan
// when stale, scan when missing; discover and load the sub-workspaces),
// the diagnostics of every open document published again from what is now
// loaded, then "corvane-lsp refreshed". It leaves the watcher alone and
// never fails. Blocking: it runs on the blocking pool.
#pragma once

#include <functional>

#include "language-server/src/backend/backend.h"
#include "language-server/src/documents/diagnostics_publisher.h"

namespace corv::lsp::backend {

// `republish` publishes every open document's diagnostics and waits for them.
void refresh_workspace(Backend& backend, const documents::Notify& notify, const std::function<void()>& republish);

}  // namespace corv::lsp::backend
