#include "cli/commands/diff_worktree.h"

#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text/utf8.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_state.h"

namespace corv::cli {

namespace fs = std::filesystem;
using snapshot::GitError;
using snapshot::GitErrorKind;

namespace {

// A checkout of a large tree takes a while; a hung git still ends.
constexpr std::chrono::minutes kWorktreeGitTimeout{10};

fs::path system_temp_dir() {
    const char* configured = std::getenv("TMPDIR");
    if (configured == nullptr || *configured == '\0') return "/tmp";
    std::error_code error;
    fs::path absolute = fs::absolute(configured, error);
    return error ? fs::path(configured) : absolute;
}

// A git run that must succeed: Io when git cannot start, else
// GitOperationFailed with `failure` and git's standard error.
snapshot::GitResult<void> run_worktree_git(const fs::path& directory, const std::vector<std::string>& args,
                                           std::string_view failure) {
    Result<platform::ProcessResult> run = snapshot::run_git_process(directory, args, kWorktreeGitTimeout);
    if (!run) return GitError{GitErrorKind::Io, render_display(run.error())};
    if (!run->success()) return GitError{GitErrorKind::GitOperationFailed, std::string(failure) + text::from_utf8_lossy(run->stderr_text)};
    return {};
}

}  // namespace

DiffWorktree::DiffWorktree(fs::path work_tree_dir, bool quiet)
    : work_tree_dir_(std::move(work_tree_dir)), quiet_(quiet), interrupted_([this] { remove(); }) {}

DiffWorktree::~DiffWorktree() { remove(); }

Result<void> DiffWorktree::make_temp_dir() {
    const std::lock_guard lock(mutex_);
    std::string pattern = (system_temp_dir() / "corvane-diff-XXXXXX").native();
    if (::mkdtemp(pattern.data()) == nullptr) return Error::from_errno(errno);
    temp_dir_ = pattern;
    return success();
}

snapshot::GitResult<void> DiffWorktree::add(std::string_view revision, const std::string& commit_id) {
    const std::lock_guard lock(mutex_);
    std::string name = "corvane-diff-" + std::string(revision);
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    const fs::path path = temp_dir_ / name;
    // The resolved commit, detached: the commit that was checked is the one
    // scanned, and no branch is ever held by the worktree.
    Result<platform::ProcessResult> run = snapshot::run_git_process(
        work_tree_dir_, {"-c", "core.hooksPath=/dev/null", "worktree", "add", "--detach", "--", path.native(), commit_id},
        kWorktreeGitTimeout);
    if (!run) return GitError{GitErrorKind::Io, render_display(run.error())};
    worktree_path_ = path;
    // An add cut short by the time-out may have left a locked entry behind.
    added_ = run->success() || run->timed_out;
    if (!run->success()) {
        return GitError{GitErrorKind::GitOperationFailed, "Failed to create worktree: " + text::from_utf8_lossy(run->stderr_text)};
    }
    std::error_code error;
    if (fs::path canonical = fs::canonical(path, error); !error) worktree_path_ = std::move(canonical);
    return {};
}

bool DiffWorktree::remove() {
    const std::lock_guard lock(mutex_);
    const bool had_worktree = std::exchange(added_, false);
    bool removed = true;
    std::error_code ignored;
    if (had_worktree) {
        snapshot::GitResult<void> result = run_worktree_git(
            work_tree_dir_, {"worktree", "remove", "--force", "--force", "--", worktree_path_.native()},
            "Failed to remove worktree: ");
        if (!result) {
            removed = false;
            if (!quiet_) {
                platform::write_stderr("[corv][warning] Failed to remove worktree: " +
                                       output::visible_lines(snapshot::render_git_error(result.error())) + "\n");
            }
        }
        // The scan of the worktree cached its snapshot under the worktree's unique path.
        fs::remove_all(snapshot::project_cache_dir(worktree_path_), ignored);
        fs::remove(snapshot::project_lock_path(worktree_path_), ignored);
    }
    if (!temp_dir_.empty()) fs::remove_all(temp_dir_, ignored);
    temp_dir_.clear();
    // With the directory gone, no record of the worktree stays in the repository.
    if (had_worktree) (void)snapshot::run_git_process(work_tree_dir_, {"worktree", "prune"});
    return removed;
}

}  // namespace corv::cli
