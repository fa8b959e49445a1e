// What the diff request can compare the current snapshot with, per project:
// the snapshots remembered by name (at most 32, the oldest name leaves
// first), the one the watcher's latest rescan replaced, and the one the
// latest diff compared. Every snapshot here is a shared immutable copy, so
// one may sit in several members at once.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <string>

#include "snapshot/snapshot.h"

namespace corv::lsp::snapshot_state {

using SharedSnapshot = std::shared_ptr<const snapshot::Snapshot>;

inline constexpr std::size_t kMaxRememberedBaselines = 32;

struct DiffBaselines {
    // Names in the order they were first stored, oldest first.
    std::deque<std::string> recent_order;
    std::map<std::string, SharedSnapshot, std::less<>> recent;
    SharedSnapshot last_scan;
    SharedSnapshot last_query;
    // What the latest first page of a "lastQuery" diff compared with: its
    // further pages compare with it again (none: with nothing).
    SharedSnapshot last_query_baseline;
};

// "snapshot:" followed by the scan id, else the commit; "snapshot:current"
// without either.
std::string snapshot_marker(const snapshot::Snapshot& snapshot);

// Stores the snapshot under its marker: a known marker keeps its place in
// the order and gets the new snapshot. The caller holds the write access.
void remember_diff_baseline(DiffBaselines& baselines, SharedSnapshot snapshot);

}  // namespace corv::lsp::snapshot_state
