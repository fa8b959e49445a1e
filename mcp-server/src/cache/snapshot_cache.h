// One session's snapshots, by project: whether the cached one may be used,
// whether the one on disk is good enough, or whether the project must be
// scanned again, honouring `fresh`, `no_scan` and `fail_stale`. The lock is
// held only for a lookup or an insertion; loads and scans of one project run
// one at a time in the process (shared_snapshots.h). At most eight projects
// are kept, the least recently used dropped.
//
// A snapshot scanned from a dirty work tree stays fresh while git's status and
// the size and time of every path it names are unchanged; once any of them
// changes, the next call rescans (also when the tree turned clean, where the
// snapshot on disk is the dirty scan's).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <shared_mutex>
#include <string>
#include <variant>

#include "mcp-server/src/cache/shared_snapshots.h"
#include "mcp-server/src/cache/snapshot_options.h"
#include "mcp-server/src/cache/worktree_facts.h"

namespace corv::mcp {

inline constexpr std::size_t max_cached_projects = 8;

struct CacheError {
    std::string message;
    std::optional<std::string> cause;
};

class SnapshotCache {
public:
    std::variant<SharedSnapshot, CacheError> get_snapshot(const std::filesystem::path& project,
                                                          const SnapshotOptions& options);

private:
    struct Entry {
        SharedSnapshot snapshot;
        std::optional<WorktreeFacts> dirty_facts;  // set when scanned from a dirty tree
        std::uint64_t last_use = 0;
    };
    // What the cached phase decided.
    struct CachedVerdict {
        std::optional<SharedSnapshot> use;
        std::optional<CacheError> failure;
        bool must_rescan = false;
        std::optional<std::optional<WorktreeFacts>> facts;  // read on the way, when read
    };

    CachedVerdict cached_phase(const std::filesystem::path& project, const SnapshotOptions& options);
    void store(const std::filesystem::path& project, SharedSnapshot snapshot, std::optional<WorktreeFacts> facts);

    std::shared_mutex mutex_;
    std::map<std::string, Entry> entries_;
    std::uint64_t uses_ = 0;
};

}  // namespace corv::mcp
