// The reuse fence's question "would a scan take this file?", answered with
// the walk's own filters: the default extension set plus every extension the
// snapshot's files show (a scan that was given other extensions), and the
// script filter for extension-less files. It does not walk or read anything.
#pragma once

#include <filesystem>

#include "snapshot/reuse_fence.h"
#include "snapshot/snapshot.h"

namespace corv::session {

// Borrows `snapshot`; the extension set is built on the first question.
snapshot::WouldScanFile scan_coverage(const snapshot::Snapshot& snapshot, const std::filesystem::path& root);

}  // namespace corv::session
