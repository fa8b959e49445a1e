/*
 * Decides whether a snapshot still fits the repository from three inputs: the commit it recorded
 * against HEAD, the worktree flag, and its roots against the project root. snapshot_freshness
 * gathers the git facts, from shared answers when there are any and otherwise by asking git, and
 * hands them to judge_snapshot_freshness, which does the comparing. apply_freshness then copies
 * the verdict into a risk slice field by field.
 */
#include "findings/context/snapshot_freshness.h"

#include <algorithm>
#include <functional>
#include <future>
#include <system_error>
#include <vector>

#include "findings/context/repo_git_facts.h"
#include "findings/context/request_targets.h"
#include "snapshot/git_state.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// Joined to the base unless absolute, resolved when it exists, "/"-separated.
std::string canonical_path_under_root(const fs::path& path, const fs::path& base) {
    const std::string text = path.generic_string();
    // With base "/repo", the path "src" becomes "/repo/src", while "/other" is kept as it is.
    const fs::path joined = !text.empty() && text.starts_with('/') ? path : base / path;
    std::error_code error;
    const fs::path resolved = fs::canonical(joined, error);
    // When the path cannot be resolved the joined form is kept, so a root that no longer exists
    // still yields a comparable string, though its "." and ".." parts and links stay unresolved.
    std::string out = (error ? joined : resolved).generic_string();
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// The prefix test runs both ways because either side may be the abbreviated one: "abc1234" agrees
// with a full hash that begins with it, whichever side holds it.
bool commits_agree(const std::string& recorded, const std::string& head) {
    return head.starts_with(recorded) || recorded.starts_with(head);
}

}  // namespace

SnapshotFreshness judge_snapshot_freshness(const snapshot::Snapshot& snapshot, const fs::path& project_root,
                                           const std::optional<std::string>& head, bool dirty) {
    SnapshotFreshness result;
    const std::optional<std::string>& recorded = snapshot.metadata.git_commit;
    // Both commits must be known before the snapshot can be called stale; if either is missing,
    // the result stays false.
    result.stale_snapshot = recorded && head && !commits_agree(*recorded, *head);
    result.dirty_worktree = dirty;
    result.snapshot_health = result.stale_snapshot && dirty ? "stale_dirty"
                             : result.stale_snapshot       ? "stale"
                             : dirty                       ? "dirty"
                                                           : "fresh";
    std::vector<std::string> roots;
    for (const std::string& root : snapshot.metadata.roots) roots.push_back(canonical_path_under_root(root, project_root));
    // Sorting comes first because std::unique drops only neighbouring duplicates. Roots "." and
    // "/repo" for the project "/repo" both resolve to "/repo" and collapse to one entry, so they
    // still count as the same root.
    std::sort(roots.begin(), roots.end());
    roots.erase(std::unique(roots.begin(), roots.end()), roots.end());
    const bool same_root = roots.size() == 1 && roots.front() == canonical_path_under_root(project_root, project_root);
    // No roots, several distinct roots or a different root leave the scope unknown. The health
    // word and both flags set above are still returned.
    if (!same_root) {
        result.cache_scope = snapshot_health::Unknown{};
        result.cache_scope_authority = Authority::StaleOrUnknown;
        return result;
    }
    // Stale is tested before dirty, so a "stale_dirty" snapshot gets the StaleSnapshot scope.
    if (result.stale_snapshot) {
        result.cache_scope = snapshot_health::StaleSnapshot{};
    } else if (dirty) {
        result.cache_scope = snapshot_health::DirtyWorktree{};
    } else {
        result.cache_scope = snapshot_health::Clean{};
    }
    result.cache_scope_authority = Authority::RepoVerified;
    return result;
}

SnapshotFreshness snapshot_freshness(const snapshot::Snapshot& snapshot, const fs::path& project_root) {
    if (const std::optional<RepoGitFacts> shared = shared_repo_git_facts(project_root)) {
        return judge_snapshot_freshness(snapshot, project_root, shared->head,
                                        shared->worktree == snapshot::WorktreeState::Dirty);
    }
    // Two questions, asked at the same time.
    std::future<std::optional<std::string>> head =
        std::async(std::launch::async, context_git_head, std::cref(project_root));
    // The dirty test runs on this thread while HEAD is read on another. Only an explicit Dirty
    // counts, so any other state is treated as not dirty. The task holds project_root by
    // reference, which stays valid because head.get() waits for it before this function returns.
    const bool dirty = snapshot::git_worktree_dirty(project_root) == snapshot::WorktreeState::Dirty;
    return judge_snapshot_freshness(snapshot, project_root, head.get(), dirty);
}

void apply_freshness(const SnapshotFreshness& freshness, RiskSlice& risk) {
    risk.snapshot_health = freshness.snapshot_health;
    risk.stale_snapshot = freshness.stale_snapshot;
    risk.dirty_worktree = freshness.dirty_worktree;
    risk.cache_scope = freshness.cache_scope;
    risk.cache_scope_authority = freshness.cache_scope_authority;
}

}  // namespace corv::analyzer::findings
