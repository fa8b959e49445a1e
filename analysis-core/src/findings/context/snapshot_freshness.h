// Whether a pack's snapshot still describes the repository: HEAD moved since
// the scan (stale), uncommitted changes outside `.corvane/` (dirty), and
// whether the snapshot was taken for this project root (cache scope).
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "findings/context/context_pack.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct SnapshotFreshness {
    std::string snapshot_health;  // "fresh", "dirty", "stale" or "stale_dirty"
    bool stale_snapshot = false;
    bool dirty_worktree = false;
    SnapshotHealth cache_scope = snapshot_health::Unknown{};
    Authority cache_scope_authority = Authority::StaleOrUnknown;
};

// The check from facts already read: HEAD (nothing when unknown) and the
// dirty flag. A recorded short commit that HEAD starts with is fresh.
SnapshotFreshness judge_snapshot_freshness(const snapshot::Snapshot& snapshot, const std::filesystem::path& project_root,
                                           const std::optional<std::string>& head, bool dirty);

// The check against the repository at `project_root` (git for HEAD and for
// the dirty test, or the live share of its answers). Never fails: without
// git the snapshot is fresh and clean.
SnapshotFreshness snapshot_freshness(const snapshot::Snapshot& snapshot, const std::filesystem::path& project_root);

// The freshness fields of a risk slice.
void apply_freshness(const SnapshotFreshness& freshness, RiskSlice& risk);

}  // namespace corv::analyzer::findings
