#include "cli/commands/diff_worktree.h"

#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "common/text/utf8.h"
#include "output/visible_text.h"
#include "platform/process_start.h"
#include "platform/stdio.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_state.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;
using snapshot::GitError;
using snapshot::GitErrorKind;

namespace {

// A checkout of a large tree takes a while; a hung git still ends.
constexpr std::chrono::minutes kWorktreeGitTimeout{10};

// Where every run keeps its worktrees: one folder per owner below it.
fs::path worktree_area() { return fs::absolute(fs_utils::cache_base_dir() / "diff-worktrees"); }

// The process that made an owner folder: its pid and start time.
struct Owner {
    pid_t pid = 0;
    std::uint64_t start_time = 0;
};

std::string owner_folder_name(const Owner& owner) {
    return std::to_string(owner.pid) + "-" + std::to_string(owner.start_time);
}

// The owner a folder is named after; nothing for a name of another form,
// which is no folder of ours.
std::optional<Owner> owner_named(std::string_view name) {
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    Owner owner;
    const std::string_view pid = name.substr(0, dash);
    const std::string_view start = name.substr(dash + 1);
    const auto read_pid = std::from_chars(pid.data(), pid.data() + pid.size(), owner.pid);
    const auto read_start = std::from_chars(start.data(), start.data() + start.size(), owner.start_time);
    if (read_pid.ec != std::errc() || read_pid.ptr != pid.data() + pid.size() || read_start.ec != std::errc() ||
        read_start.ptr != start.data() + start.size() || owner.pid <= 0) {
        return std::nullopt;
    }
    return owner;
}

bool owner_alive(const Owner& owner) { return platform::process_start_time(owner.pid) == owner.start_time; }

// The cache bucket and lock file a scan of the worktree made: the scan keys
// them by the worktree's unique path.
void remove_scan_cache(const fs::path& worktree) {
    std::error_code ignored;
    fs::remove_all(snapshot::project_cache_dir(worktree), ignored);
    fs::remove(snapshot::project_lock_path(worktree), ignored);
}

// The worktrees of runs that ended without removing them (killed): each
// leaves its repository's list (git runs inside it, so it finds whichever
// repository it belongs to), its folder and scan cache go, and the records
// of `work_tree_dir`'s git are pruned.
void prune_abandoned_worktrees(const fs::path& work_tree_dir) {
    std::error_code error;
    bool pruned = false;
    for (fs::directory_iterator owners(worktree_area(), error), end; !error && owners != end; owners.increment(error)) {
        const std::optional<Owner> owner = owner_named(owners->path().filename().native());
        if (!owner || owner_alive(*owner)) continue;
        std::error_code listing_error;
        for (const fs::directory_entry& worktree : fs::directory_iterator(owners->path(), listing_error)) {
            (void)snapshot::run_git_process(worktree.path(),
                                            {"worktree", "remove", "--force", "--force", "--", worktree.path().native()},
                                            kWorktreeGitTimeout);
            remove_scan_cache(fs_utils::canonical_or_given(worktree.path()));
        }
        std::error_code ignored;
        fs::remove_all(owners->path(), ignored);
        pruned = true;
    }
    if (pruned) (void)snapshot::run_git_process(work_tree_dir, {"worktree", "prune"});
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

Result<void> DiffWorktree::make_owned_dir() {
    const std::lock_guard lock(mutex_);
    prune_abandoned_worktrees(work_tree_dir_);
    const pid_t self = ::getpid();
    const std::optional<std::uint64_t> start_time = platform::process_start_time(self);
    if (!start_time) return Error::custom(ErrorKind::Other, "cannot read this process's start time");
    const fs::path dir = worktree_area() / owner_folder_name({self, *start_time});
    if (Result<void> made = fs_utils::create_private_dirs(dir); !made) return made;
    owned_dir_ = dir;
    return success();
}

snapshot::GitResult<void> DiffWorktree::add(std::string_view revision, const std::string& commit_id) {
    const std::lock_guard lock(mutex_);
    std::string name = "corvane-diff-" + std::string(revision);
    for (char& c : name) {
        if (c == '/') c = '-';
    }
    const fs::path path = owned_dir_ / name;
    // The resolved commit, detached: the commit that was checked is the one
    // scanned, and no branch is ever held by the worktree.
    Result<platform::ProcessResult> run = snapshot::run_git_process(
        work_tree_dir_, {"worktree", "add", "--detach", "--", path.native(), commit_id},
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
        remove_scan_cache(worktree_path_);
    }
    if (!owned_dir_.empty()) fs::remove_all(owned_dir_, ignored);
    owned_dir_.clear();
    // With the directory gone, no record of the worktree stays in the repository.
    if (had_worktree) (void)snapshot::run_git_process(work_tree_dir_, {"worktree", "prune"});
    return removed;
}

}  // namespace corv::cli
