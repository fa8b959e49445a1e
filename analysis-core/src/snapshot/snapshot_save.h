// Saving a snapshot into the project's cache: under the project lock, as one
// atomic write, followed by its reuse fence in the same directory and the
// refresh of the project's `latest` copies.
#pragma once

#include <filesystem>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

// Writes `snapshot.json` for the project at `root` under the scan id git
// gives now, and the reuse fence beside it. A failing fence does not fail the
// save. A directory that vanished before the write is made again once.
// Errors keep the kind of the lock's, the directory creation's or the
// write's failure and name the path concerned; InvalidData when the document
// cannot be serialised (nothing written).
Result<void> save_snapshot(const Snapshot& snapshot, const std::filesystem::path& root);

}  // namespace corv::snapshot
