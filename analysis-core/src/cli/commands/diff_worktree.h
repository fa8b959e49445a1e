// The temporary git worktree of `corv diff --auto-scan-base`: a detached
// worktree of one commit in a folder of the cache named after its owner
// (this process's pid and start time). It never outlives the command:
// removal runs when the owner asks, when the owner goes away (every return
// path), and on SIGINT, SIGTERM or SIGHUP: while it lives those signals are
// blocked and its own thread waits for them, removes the worktree and ends
// the process (make it before any other thread is started). Removal takes
// the worktree out of git's list (`worktree remove --force --force`, which
// also takes a worktree an interrupted add left locked), deletes the
// folder, prunes git's worktree records, and deletes the cache bucket and
// lock file that a scan of the worktree made. A run killed outright leaves
// all that behind: the next run removes the worktrees of every owner that
// is gone the same way before it makes its own. Every git process goes
// through the one git runner; git hooks never run.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "platform/signal_watch.h"
#include "snapshot/git_repository.h"

namespace corv::cli {

class DiffWorktree {
public:
    // `work_tree_dir`: the user's repository, where git runs. `quiet`
    // silences the removal warning.
    DiffWorktree(std::filesystem::path work_tree_dir, bool quiet);
    ~DiffWorktree();
    DiffWorktree(const DiffWorktree&) = delete;
    DiffWorktree& operator=(const DiffWorktree&) = delete;

    // Removes the worktrees whose owner is gone, then makes this run's
    // folder "<pid>-<start time>" in "diff-worktrees" of the cache base.
    Result<void> make_owned_dir();

    // `git worktree add --detach` of `commit_id` at "corvane-diff-<revision>"
    // ("/" in the revision as "-") inside the run's folder. Io when
    // git cannot start; GitOperationFailed "Failed to create worktree: "
    // and git's standard error when it fails.
    snapshot::GitResult<void> add(std::string_view revision, const std::string& commit_id);

    // The worktree's directory, resolved through links (valid after `add`).
    const std::filesystem::path& path() const { return worktree_path_; }

    // Removes everything above; at most once, later calls do nothing. True
    // when git removed the worktree (or there was none); otherwise the
    // warning "[corv][warning] Failed to remove worktree: ..." unless quiet.
    bool remove();

private:
    std::mutex mutex_;  // the signal watch's thread may remove while the owner works
    std::filesystem::path work_tree_dir_;
    bool quiet_;
    std::filesystem::path owned_dir_;
    std::filesystem::path worktree_path_;
    bool added_ = false;
    platform::SignalWatch interrupted_;  // last: it stops before anything else goes
};

}  // namespace corv::cli
