/*
 * Answers a request for a project's snapshot in stages: the session's own entry, then the file on
 * disk, then a scan. cached_phase judges the entry and returns a snapshot, an error or neither;
 * get_snapshot goes on only in the last case, and asks again once it holds the project's flight
 * mutex, unless a scan is already certain. Whatever it loads goes through store, which also
 * evicts. mutex_ guards entries_ and uses_ and is never held during git calls, loads or scans.
 */
#include "mcp-server/src/cache/snapshot_cache.h"

#include <mutex>

#include "common/paths/paths.h"
#include "mcp-server/src/cache/project_scan.h"
#include "mcp-server/src/entry/logging.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/git_state.h"

namespace corv::mcp {
namespace {

// A snapshot of other roots (a sub-folder's, saved in the project's bucket)
// is never served for the project.
bool made_for_other_roots(const snapshot::Snapshot& snapshot, const std::filesystem::path& project,
                          const std::filesystem::path& root) {
    return session::differing_snapshot_roots(snapshot, {project}, root).has_value();
}

// Judges a snapshot read from disk, for which no dirty facts are known, so a dirty tree is enough
// to make it stale. Without facts only the commit counts.
bool is_stale(const snapshot::Snapshot& snapshot, const std::filesystem::path& project,
              const std::optional<WorktreeFacts>& facts) {
    return snapshot::snapshot_commit_differs_from_head(snapshot.metadata, project) || (facts && facts->dirty());
}

CacheError with_cause(std::string message, const Error& cause) { return CacheError{std::move(message), cause.message}; }

}  // namespace

SnapshotCache::CachedVerdict SnapshotCache::cached_phase(const std::filesystem::path& project,
                                                         const SnapshotOptions& options) {
    const std::string key = project.string();
    const std::string shown = paths::from_native(project);
    std::optional<Entry> entry;
    {
        std::shared_lock lock(mutex_);
        // Copies the entry, so the snapshot stays alive and the lock can go before the slow git
        // and stat calls.
        if (const auto found = entries_.find(key); found != entries_.end()) entry = found->second;
    }
    CachedVerdict verdict;
    if (!entry) return verdict;
    if (made_for_other_roots(*entry->snapshot, project, snapshot_root_of(project, options.force_no_git))) {
        main_log().debug("Cached snapshot scope mismatch for {}, will reload from disk", shown);
        return verdict;
    }
    if (options.fresh) {
        main_log().debug("Fresh snapshot requested for {}", shown);
        return verdict;
    }
    const auto facts = read_worktree_facts(project);
    verdict.facts = facts;
    bool stale = snapshot::snapshot_commit_differs_from_head(entry->snapshot->metadata, project);
    // An entry scanned while a.cpp was modified stays fresh as long as the facts compare equal.
    // Editing a.cpp again, reverting it, or git failing to answer makes them differ and forces a
    // rescan.
    if (!stale && entry->dirty_facts) {
        stale = !(facts && *facts == *entry->dirty_facts);
        verdict.must_rescan = stale;
    } else if (!stale) {
        // The entry came from a tree not known to be dirty, so any dirt makes it stale.
        // must_rescan stays false here and when the commit differs, since the file on disk may be
        // newer and gets its own check.
        stale = facts && facts->dirty();
    }
    if (stale) {
        // fail_stale wins over no_scan when both are set. With neither, the verdict stays empty
        // and get_snapshot goes on.
        if (options.fail_stale) {
            verdict.failure = CacheError{"Snapshot is stale for " + shown + " and fail_stale=true", std::nullopt};
        } else if (options.no_scan) {
            main_log().debug("Using stale cached snapshot for {} because no_scan=true", shown);
            verdict.use = entry->snapshot;
        } else {
            main_log().debug("Cached snapshot is stale for {}", shown);
        }
        return verdict;
    }
    main_log().debug("Using cached snapshot for {}", shown);
    verdict.use = entry->snapshot;
    std::unique_lock lock(mutex_);
    // Looked up again because the lock was released in between and another call may have evicted
    // the entry; the verdict holds its own reference to the snapshot.
    if (const auto found = entries_.find(key); found != entries_.end()) found->second.last_use = ++uses_;
    return verdict;
}

void SnapshotCache::store(const std::filesystem::path& project, SharedSnapshot snapshot,
                          std::optional<WorktreeFacts> facts) {
    main_log().info("Snapshot loaded: {} files, {} edges", snapshot->files.size(), snapshot->edges.size());
    std::unique_lock lock(mutex_);
    const std::string key = project.string();
    // Evicts only for a new key: with eight projects held, refreshing one of them drops nothing,
    // while a ninth drops the one with the smallest last_use.
    if (!entries_.contains(key) && entries_.size() >= max_cached_projects) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->second.last_use < oldest->second.last_use) oldest = it;
        }
        entries_.erase(oldest);
    }
    Entry& entry = entries_[key];
    entry.snapshot = std::move(snapshot);
    // Facts of a clean tree are dropped, so an entry without facts is later judged by the commit
    // and by whether the tree is dirty.
    entry.dirty_facts = facts && facts->dirty() ? std::move(facts) : std::nullopt;
    entry.last_use = ++uses_;
}

std::variant<SharedSnapshot, CacheError> SnapshotCache::get_snapshot(const std::filesystem::path& project,
                                                                     const SnapshotOptions& options) {
    const std::filesystem::path root = snapshot_root_of(project, options.force_no_git);
    const std::string shown = paths::from_native(project);

    CachedVerdict verdict = cached_phase(project, options);
    if (verdict.failure) return *verdict.failure;
    if (verdict.use) return *verdict.use;

    std::lock_guard flight(project_flight(project));
    // Another call of this session may have brought the snapshot meanwhile.
    if (!verdict.must_rescan && !options.fresh) {
        CachedVerdict again = cached_phase(project, options);
        if (again.failure) return *again.failure;
        if (again.use) return *again.use;
        verdict = std::move(again);
    }

    main_log().info("Loading snapshot for {}", shown);
    // The outer optional says whether cached_phase read the facts, the inner one whether git
    // answered, so a failed reading is not repeated.
    std::optional<WorktreeFacts> facts = verdict.facts ? *verdict.facts : read_worktree_facts(project);
    // Because the facts are read before the scan, a file edited while it runs no longer matches
    // them, and the next call sees the entry as stale.
    auto scan_and_load = [&](const std::string& failure) -> std::variant<SharedSnapshot, CacheError> {
        // The facts of the tree the scan reads, taken before it starts.
        facts = read_worktree_facts(project);
        if (auto scanned = run_project_scan(project, options.force_no_git); !scanned) {
            return CacheError{scanned.error().message, std::nullopt};
        }
        auto loaded = load_shared_snapshot(root);
        if (!loaded) return with_cause(failure, loaded.error());
        store(project, *loaded, facts);
        return *loaded;
    };

    // On this path neither no_scan nor fail_stale is consulted.
    if (options.fresh) {
        main_log().info("fresh=true, rescanning...");
        return scan_and_load("Failed to load snapshot after fresh scan");
    }
    // The disk is bypassed on purpose: after a revert the tree is clean and the commit still
    // matches, so is_stale would accept the snapshot of the reverted edits. cached_phase has
    // already settled the no_scan and fail_stale cases.
    if (verdict.must_rescan) {
        main_log().info("Snapshot stale, rescanning...");
        return scan_and_load("Failed to load snapshot after rescan");
    }
    auto loaded = load_shared_snapshot(root);
    if (!loaded) {
        if (loaded.error().kind != ErrorKind::NotFound) {
            // A damaged cache entry is replaced by a scan, as every query of the CLI does.
            const auto warn = [](std::string notice) {
                while (notice.ends_with('\n')) notice.pop_back();
                main_log().warn("{}", notice);
            };
            if (!session::rescans_unreadable_snapshot(loaded.error(), options.no_scan, warn)) {
                return with_cause("Failed to load snapshot", loaded.error());
            }
            return scan_and_load("Failed to load snapshot after rescan");
        }
        if (options.no_scan) return CacheError{"No snapshot found for " + shown + " and no_scan=true", std::nullopt};
        main_log().info("No snapshot found, running initial scan...");
        return scan_and_load("Failed to load snapshot after initial scan");
    }
    // Comes before the staleness check because no_scan excuses a stale snapshot but not one of
    // other roots.
    if (made_for_other_roots(**loaded, project, root)) {
        if (options.no_scan) return CacheError{"Snapshot scope mismatch for " + shown + " and no_scan=true", std::nullopt};
        main_log().info("Snapshot scope mismatch (loaded roots != requested {}), rescanning...", shown);
        return scan_and_load("Failed to load snapshot after scope-mismatch rescan");
    }
    if (is_stale(**loaded, project, facts)) {
        if (options.fail_stale) return CacheError{"Snapshot is stale for " + shown + " and fail_stale=true", std::nullopt};
        if (!options.no_scan) {
            main_log().info("Snapshot stale, rescanning...");
            return scan_and_load("Failed to load snapshot after rescan");
        }
        main_log().info("Snapshot stale, but no_scan=true; using stale snapshot");
    }
    // Stored without facts even if no_scan let a stale snapshot through. A later call then finds
    // the entry stale again while the tree is dirty.
    store(project, *loaded, std::nullopt);
    return *loaded;
}

}  // namespace corv::mcp
