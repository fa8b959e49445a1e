// The two snapshot steps that startup and `corvane/refresh` share: the
// workspace's own snapshot (scan when there is none; else reuse it only
// when the CLI's freshness test would, and rescan otherwise), then the sub-workspaces (discover, register, load;
// never scanned). Neither fails: problems go to the log, and those of the
// workspace snapshot to the client as well. Both block: run them on the
// blocking pool. Neither does anything without a workspace root.
#pragma once

#include "language-server/src/backend/backend.h"
#include "language-server/src/documents/diagnostics_publisher.h"

namespace corv::lsp::backend {

void load_or_scan_workspace(Backend& backend, const documents::Notify& notify);

void load_sub_workspaces(Backend& backend);

}  // namespace corv::lsp::backend
