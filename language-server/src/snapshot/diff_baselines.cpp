/*
 * Names snapshots and keeps a bounded, insertion-ordered set of them, with the map and the order
 * queue holding the same names.
 */
#include "language-server/src/snapshot/diff_baselines.h"

#include <utility>

namespace corv::lsp::snapshot_state {

std::string snapshot_marker(const snapshot::Snapshot& snapshot) {
    const auto& metadata = snapshot.metadata;
    if (metadata.git_scan_id) return "snapshot:" + *metadata.git_scan_id;
    if (metadata.git_commit) return "snapshot:" + *metadata.git_commit;
    return "snapshot:current";
}

void remember_diff_baseline(DiffBaselines& baselines, SharedSnapshot snapshot) {
    std::string marker = snapshot_marker(*snapshot);
    // The marker and snapshot are passed as copies, so both remain usable below.
    auto [entry, inserted] = baselines.recent.try_emplace(marker, snapshot);
    if (!inserted) {
        entry->second = std::move(snapshot);
        return;
    }
    baselines.recent_order.push_back(std::move(marker));
    // A 33rd name evicts the oldest; the map entry goes first, while the queue still holds its
    // name.
    while (baselines.recent_order.size() > kMaxRememberedBaselines) {
        baselines.recent.erase(baselines.recent_order.front());
        baselines.recent_order.pop_front();
    }
}

}  // namespace corv::lsp::snapshot_state
