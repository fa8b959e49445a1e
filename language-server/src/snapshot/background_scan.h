// A new snapshot of one root: the plain scan `corv scan <root>` runs (the
// root's stack settings and ignore file, .gitignore respected, no artifacts
// written), quiet, nothing on standard output, then the saved snapshot read
// back. Given a slot, the read-back is a load of that slot, so a scan costs
// one read of the new snapshot, not two. Blocking: run it on the blocking
// pool.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/error/result.h"
#include "language-server/src/backend/backend.h"

namespace corv::lsp::snapshot_state {

// The larger of the saved snapshot's recorded file count and its number of
// file records. The error's message is the top-level text only (a failed
// read-back gives the load's text).
Result<std::uint64_t> run_background_scan(const std::filesystem::path& root, backend::SnapshotSlot* fill = nullptr);

}  // namespace corv::lsp::snapshot_state
