// In-process reads of a git repository through libgit2: find the repository
// that holds a path, read HEAD's commit, resolve a revision text, read one
// commit's facts, and list the files that differ between two commits' trees.
// No git process is started here and nothing is printed; every operation
// returns its value or a `GitError`. The `git` processes (the runner, status
// questions) are in git_state.h.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/describe.h"
#include "snapshot/record_support.h"

struct git_repository;

namespace corv::snapshot {

enum class GitErrorKind { NotARepository, ReferenceNotFound, GitOperationFailed, Io };

// The error of every git operation; its display text is a fixed prefix per
// kind followed by `text` (for Io, the I/O error's own display text).
struct GitError {
    GitErrorKind kind = GitErrorKind::GitOperationFailed;
    std::string text;
    bool operator==(const GitError&) const = default;
};

template <class T>
using GitResult = Result<T, GitError>;

std::string render_git_error(const GitError& error);

// The text a bare repository is refused with.
inline constexpr std::string_view bare_repository_text = "bare repository";

// One commit's facts, in the order of its JSON object.
struct CommitInfo {
    static constexpr std::string_view record_name = "CommitInfo";
    std::string hash;        // 40 lower-case hexadecimal digits
    std::string short_hash;  // its first 7
    std::string author;      // "Unknown" when the stored name is not UTF-8
    std::string author_email;
    std::string date;  // committer time in UTC, "YYYY-MM-DDTHH:MM:SSZ"
    std::int64_t timestamp = 0;
    std::string message;  // first line, without its line terminator
    std::string message_full;
    bool operator==(const CommitInfo&) const = default;
};
template <class V>
void describe(V& v, CommitInfo& r) {
    v("hash", r.hash, rules::required);
    v("short_hash", r.short_hash, rules::required);
    v("author", r.author, rules::required);
    v("author_email", r.author_email, rules::required);
    v("date", r.date, rules::required);
    v("timestamp", r.timestamp, rules::required);
    v("message", r.message, rules::required);
    v("message_full", r.message_full, rules::required);
}

enum class ChangeStatus { Added, Deleted, Modified, Renamed, Copied };
inline constexpr std::array<std::string_view, 5> change_status_names{"Added", "Deleted", "Modified", "Renamed",
                                                                      "Copied"};
constexpr const std::array<std::string_view, 5>& enum_names(ChangeStatus) { return change_status_names; }

// One entry of a tree-to-tree difference; paths are repository-relative with
// "/" and kept as git's bytes.
struct ChangedFile {
    static constexpr std::string_view record_name = "ChangedFile";
    std::optional<std::filesystem::path> old_path;
    std::optional<std::filesystem::path> new_path;
    ChangeStatus status = ChangeStatus::Modified;
    bool operator==(const ChangedFile&) const = default;
};
template <class V>
void describe(V& v, ChangedFile& r) {
    v("old_path", r.old_path, rules::nullable);
    v("new_path", r.new_path, rules::nullable);
    v("status", r.status, rules::required);
}

// An open repository with a work tree; the handle is released with it.
class GitRepository {
public:
    GitRepository(git_repository* handle, std::string work_tree_dir)
        : handle_(handle), work_tree_dir_(std::move(work_tree_dir)) {}
    GitRepository(GitRepository&& other) noexcept;
    GitRepository& operator=(GitRepository&& other) noexcept;
    GitRepository(const GitRepository&) = delete;
    GitRepository& operator=(const GitRepository&) = delete;
    ~GitRepository();

    git_repository* handle() const { return handle_; }
    // Absolute, ending with "/", as libgit2 reports it.
    const std::string& work_tree_dir() const { return work_tree_dir_; }

private:
    git_repository* handle_ = nullptr;
    std::string work_tree_dir_;
};

// The repository that holds `path` (a file or a directory), discovered
// upwards across file systems and up to GIT_CEILING_DIRECTORIES as git
// does. NotARepository with the library's message, or with
// `bare_repository_text` for a repository without a work tree.
GitResult<GitRepository> open_git_repository(const std::filesystem::path& path);

// HEAD peeled to its commit. Reads the HEAD reference and one commit only.
GitResult<std::string> read_head_commit_id(const GitRepository& repository);

// The commit a revision names (a full or abbreviated id, a branch, a tag,
// HEAD, a parent or ancestor expression). A text beginning with "-" is
// refused unread, like one the revision parser rejects: ReferenceNotFound
// with the text; a revision naming no commit gets " does not point to a
// commit" after it.
GitResult<std::string> resolve_commit_id(const GitRepository& repository, std::string_view revision);

GitResult<CommitInfo> read_commit_info(const GitRepository& repository, std::string_view revision);

// The files that differ between the two commits' trees, in libgit2's delta
// order (ascending path), without rename detection: a moved file is one
// Deleted and one Added entry.
GitResult<std::vector<ChangedFile>> list_changed_files_between_commits(const GitRepository& repository,
                                                                        std::string_view from_revision,
                                                                        std::string_view to_revision);

// Seconds since the epoch as "YYYY-MM-DDTHH:MM:SSZ" in UTC (the year with at
// least four digits); outside the years -9999 to 9999, the epoch's text.
std::string format_commit_date(std::int64_t seconds);

}  // namespace corv::snapshot
