// Questions about the git state of a directory: which work tree holds it,
// whether that tree has uncommitted changes, which paths changed, and whether
// a snapshot's recorded commit is still HEAD. Every `git` process goes
// through `run_git_process`: an argument vector, stdin /dev/null, nothing
// the repository configures run (fsmonitor, hooks, pager, external diff,
// content filters), a time-out after which its process group is killed. Reads that
// libgit2 answers are in git_repository.h.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "platform/process.h"
#include "snapshot/git_repository.h"
#include "snapshot/metadata.h"

namespace corv::snapshot {

// Long enough for `git status` on a large work tree, short enough that a
// hung git (a network file system, a stuck hook) does not hang a command.
inline constexpr std::chrono::seconds git_timeout{60};

// `git --no-optional-locks -c core.fsmonitor=false -c core.hooksPath=/dev/null
// -c diff.external= -c core.pager=cat <args...>` run in `directory`; for
// status, diff, worktree and update-index also every configured filter
// emptied. `env` adds variables to git's environment. Callers put "--"
// before paths and user revisions. Its exit status and both output streams;
// an error only when git could not be started.
Result<platform::ProcessResult> run_git_process(const std::filesystem::path& directory,
                                                const std::vector<std::string>& args,
                                                std::chrono::milliseconds timeout = git_timeout,
                                                const std::vector<std::pair<std::string, std::string>>& env = {});

// The standard output of `run_git_process` when git exited 0, else nothing.
std::optional<std::string> run_git(const std::filesystem::path& directory, const std::vector<std::string>& args);

// The work-tree directory of the repository that holds `path` (discovered
// upwards); nothing without a repository or for a bare one.
std::optional<std::filesystem::path> discover_git_workdir(const std::filesystem::path& path);

// The work-tree directory of an opened repository, as `discover_git_workdir`
// gives it.
std::filesystem::path work_tree_path(const GitRepository& repository);

// One entry of `git status --porcelain -z`: its two state letters ("??" for
// an untracked file), its path (relative to the repository top,
// "/"-separated) and, for a rename or a copy, the path it came from.
struct GitStatusEntry {
    char index_state = ' ';
    char tree_state = ' ';
    std::string path;
    std::optional<std::string> source;
    bool untracked() const { return index_state == '?' && tree_state == '?'; }
    bool operator==(const GitStatusEntry&) const = default;
};

// What `git status` reports for the repository of `directory`, untracked
// files listed one by one; nothing when git cannot answer. Git reads the
// private copy of the index that the last save left (git_status_index.h),
// so an index with stale stat data is not re-hashed on every question.
std::optional<std::vector<GitStatusEntry>> git_status_entries(const std::filesystem::path& directory);

// The paths of those entries: each path, then the path it came from.
std::optional<std::vector<std::string>> git_changed_paths(const std::filesystem::path& directory);

// Whether a repository-relative path lies in a `.corvane` directory: the
// tool's own files never make a tree dirty.
bool is_tool_state_path(std::string_view path);

enum class WorktreeState { Clean, Dirty, Undetermined };

// Dirty when `git status` lists a change outside the tool's own `.corvane`
// directories; Undetermined when git cannot answer (callers treat that as
// clean).
WorktreeState git_worktree_dirty(const std::filesystem::path& directory);
// The same verdict from entries already read.
WorktreeState worktree_state_of(const std::optional<std::vector<GitStatusEntry>>& entries);

// True when the metadata records a commit, the repository of `path` has a
// HEAD commit, and neither id is a prefix of the other; false whenever that
// cannot be told.
bool snapshot_commit_differs_from_head(const SnapshotMetadata& metadata, const std::filesystem::path& path);

}  // namespace corv::snapshot
