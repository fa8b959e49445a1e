// Filling a snapshot slot from the per-user cache. The file is read without
// the slot's lock, so readers of the old snapshot are served meanwhile; the
// write access is taken only for the swap. A failed load leaves the slot as
// it was.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "common/error/result.h"
#include "language-server/src/backend/backend.h"
#include "language-server/src/snapshot/diff_baselines.h"

namespace corv::lsp::snapshot_state {

enum class SnapshotLoadErrorKind { not_found, read_failure, parse_failure, invalid_path, not_loaded };

struct SnapshotLoadError {
    SnapshotLoadErrorKind kind;
    // The text shown to the client, e.g. "Error reading snapshot <root>: <why>".
    std::string message;
};

// Loads the snapshot of `root` and stores it with `root` in the slot; gives
// what it loaded. Not found names `<root>/.corvane`; every other failure is
// a read failure, and so is a snapshot made for other roots than `root`
// (its `metadata.roots`, when it records any): a slot never serves another
// folder's snapshot.
Result<SharedSnapshot, SnapshotLoadError> load_snapshot_into_slot(backend::SnapshotSlot& slot,
                                                                   const std::filesystem::path& root);

// What the CLI's queries do first, for `root` alone: reuse the cached
// snapshot while its roots, git and the reuse fence say it holds the tree,
// else rescan (also a damaged or missing one); then store the result in
// the slot. `notices` receives the session's notices ("... rescanning").
Result<SharedSnapshot, SnapshotLoadError> refresh_snapshot_into_slot(
    backend::SnapshotSlot& slot, const std::filesystem::path& root,
    const std::function<void(const std::string&)>& notices);

// What the slot holds now; null when it is empty.
SharedSnapshot current_snapshot(const backend::SnapshotSlot& slot);

}  // namespace corv::lsp::snapshot_state
