/*
 * Turns libgit2's C calls into values and errors the rest of the program can hold without knowing
 * the library. open_git_repository starts the library and produces the GitRepository whose handle
 * the other reads borrow, so it has to outlive each of those calls. Revision texts pass through
 * resolve_commit_id, which yields a full id; lookup_commit turns that into a commit and
 * commit_tree into its tree. Commits, trees, diffs and references are held by owning pointers, so
 * an early return on an error frees what was already obtained.
 */
#include "snapshot/git_repository.h"

#include <git2.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include <fmt/format.h>

#include "common/text/utf8.h"
#include "snapshot/git_library_start.h"
#include "snapshot/utc_time.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// The free function is a template argument, not a stored pointer, so the deleter has no state. The
// owners must be destroyed before the repository they were read from.
template <class T, void (*Free)(T*)>
struct Freer {
    void operator()(T* pointer) const { Free(pointer); }
};
using ObjectPtr = std::unique_ptr<git_object, Freer<git_object, git_object_free>>;
using CommitPtr = std::unique_ptr<git_commit, Freer<git_commit, git_commit_free>>;
using TreePtr = std::unique_ptr<git_tree, Freer<git_tree, git_tree_free>>;
using DiffPtr = std::unique_ptr<git_diff, Freer<git_diff, git_diff_free>>;
using ReferencePtr = std::unique_ptr<git_reference, Freer<git_reference, git_reference_free>>;

// The message of libgit2's last error, as the library words it.
std::string last_error_message() {
    // The text belongs to libgit2 and a later call on the same thread may replace it, hence the
    // copy. Without a recorded error the result is empty.
    const git_error* error = git_error_last();
    return error != nullptr && error->message != nullptr ? std::string(error->message) : std::string();
}

// Call this straight after the libgit2 call that failed, before another one can change the last
// error.
GitError failed() { return GitError{GitErrorKind::GitOperationFailed, last_error_message()}; }

// The extra byte holds the terminator; with a smaller buffer git_oid_tostr would cut the id short.
std::string oid_text(const git_oid* id) {
    char text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(text, sizeof text, id);
    return text;
}

// Expects a full id, as resolve_commit_id returns it; abbreviations are not expanded here. The
// lookup runs only if the text parsed, so `oid` is never used half filled.
GitResult<CommitPtr> lookup_commit(const GitRepository& repository, const std::string& id) {
    git_oid oid{};
    git_commit* commit = nullptr;
    if (git_oid_fromstr(&oid, id.c_str()) != 0 || git_commit_lookup(&commit, repository.handle(), &oid) != 0) {
        return failed();
    }
    return CommitPtr(commit);
}

GitResult<TreePtr> commit_tree(const git_commit* commit) {
    git_tree* tree = nullptr;
    if (git_commit_tree(&tree, commit) != 0) return failed();
    return TreePtr(tree);
}

std::string valid_utf8_or(const char* text, std::string_view fallback) {
    if (text == nullptr || !text::is_valid_utf8(text)) return std::string(fallback);
    return text;
}

// "Fix\r\n\r\nBody" gives "Fix". A message without a line feed comes back whole, even if it ends
// in a carriage return.
std::string first_line(std::string_view message) {
    const std::size_t line_feed = message.find('\n');
    if (line_feed == std::string_view::npos) return std::string(message);
    std::string_view line = message.substr(0, line_feed);
    if (line.ends_with('\r')) line.remove_suffix(1);
    return std::string(line);
}

// Any status without a case of its own, a type change for instance, counts as Modified.
ChangeStatus change_status(git_delta_t status) {
    switch (status) {
        case GIT_DELTA_ADDED: return ChangeStatus::Added;
        case GIT_DELTA_DELETED: return ChangeStatus::Deleted;
        case GIT_DELTA_RENAMED: return ChangeStatus::Renamed;
        case GIT_DELTA_COPIED: return ChangeStatus::Copied;
        default: return ChangeStatus::Modified;
    }
}

std::optional<fs::path> delta_path(const char* path) {
    if (path == nullptr) return std::nullopt;
    return fs::path(path);
}

}  // namespace

std::string render_git_error(const GitError& error) {
    switch (error.kind) {
        case GitErrorKind::NotARepository: return "not a git repository: " + error.text;
        case GitErrorKind::ReferenceNotFound: return "reference not found: " + error.text;
        case GitErrorKind::GitOperationFailed: return "git operation failed: " + error.text;
        case GitErrorKind::Io: return "IO error: " + error.text;
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets the
    // compiler warn when a new kind is not handled above.
    return error.text;
}

// The source is left with a null handle, so its destructor releases nothing and the repository is
// freed once.
GitRepository::GitRepository(GitRepository&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), work_tree_dir_(std::move(other.work_tree_dir_)) {}

GitRepository& GitRepository::operator=(GitRepository&& other) noexcept {
    // Without this test a self-assignment would free the handle and then keep using it.
    if (this != &other) {
        git_repository_free(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
        work_tree_dir_ = std::move(other.work_tree_dir_);
    }
    return *this;
}

GitRepository::~GitRepository() { git_repository_free(handle_); }

GitResult<GitRepository> open_git_repository(const fs::path& path) {
    ensure_libgit2_initialised();
    // Selects the overload that does not throw: a path that cannot be examined counts as no
    // regular file and is itself the starting point.
    std::error_code error;
    // Discovery starts in a directory: a file's own directory.
    const fs::path start = !path.empty() && fs::is_regular_file(path, error) ? path.parent_path() : path;
    git_repository* handle = nullptr;
    // Tests and users fence discovery with GIT_CEILING_DIRECTORIES, as git does.
    const char* ceilings = std::getenv("GIT_CEILING_DIRECTORIES");
    if (git_repository_open_ext(&handle, start.c_str(), GIT_REPOSITORY_OPEN_CROSS_FS, ceilings) != 0) {
        return GitError{GitErrorKind::NotARepository, last_error_message()};
    }
    const char* work_tree = git_repository_workdir(handle);
    if (work_tree == nullptr) {
        // No GitRepository owns the handle yet, so this return has to free it.
        git_repository_free(handle);
        return GitError{GitErrorKind::NotARepository, std::string(bare_repository_text)};
    }
    return GitRepository(handle, work_tree);
}

GitResult<std::string> read_head_commit_id(const GitRepository& repository) {
    git_reference* head = nullptr;
    // Also fails on a branch with no commit yet, as in a newly created repository; that is
    // reported as GitOperationFailed.
    if (git_repository_head(&head, repository.handle()) != 0) return failed();
    const ReferencePtr head_owner(head);
    git_object* commit = nullptr;
    if (git_reference_peel(&commit, head, GIT_OBJECT_COMMIT) != 0) return failed();
    const ObjectPtr commit_owner(commit);
    return oid_text(git_object_id(commit));
}

GitResult<std::string> resolve_commit_id(const GitRepository& repository, std::string_view revision) {
    const GitError not_found{GitErrorKind::ReferenceNotFound, std::string(revision)};
    // Never an option to anything, nor looked up.
    if (revision.starts_with('-')) return not_found;
    // The C calls below stop at the first NUL, so "HEAD\0x" would otherwise resolve as HEAD.
    if (revision.find('\0') != std::string_view::npos) return not_found;
    const std::string text(revision);

    git_oid direct{};
    // A full commit id is settled here without the revision parser. A shorter hexadecimal text
    // also parses, padded with zeros, so "abc123" normally misses in the lookup and falls through
    // to the parser, which handles abbreviations. The id of an annotated tag falls through too,
    // since it is not a commit.
    if (git_oid_fromstrp(&direct, text.c_str()) == 0) {
        git_commit* commit = nullptr;
        if (git_commit_lookup(&commit, repository.handle(), &direct) == 0) {
            const CommitPtr owner(commit);
            return oid_text(git_commit_id(commit));
        }
    }
    git_object* object = nullptr;
    if (git_revparse_single(&object, repository.handle(), text.c_str()) != 0) return not_found;
    const ObjectPtr object_owner(object);
    git_object* commit = nullptr;
    // Peeling follows an annotated tag to its commit; it fails for a blob or a tree, such as
    // "HEAD:src".
    if (git_object_peel(&commit, object, GIT_OBJECT_COMMIT) != 0) {
        return GitError{GitErrorKind::ReferenceNotFound, text + " does not point to a commit"};
    }
    const ObjectPtr commit_owner(commit);
    return oid_text(git_object_id(commit));
}

GitResult<CommitInfo> read_commit_info(const GitRepository& repository, std::string_view revision) {
    GitResult<std::string> id = resolve_commit_id(repository, revision);
    if (!id) return id.take_error();
    GitResult<CommitPtr> commit = lookup_commit(repository, *id);
    if (!commit) return commit.take_error();

    CommitInfo info;
    info.hash = std::move(*id);
    // Taken from info.hash because `id` has just been moved from.
    info.short_hash = info.hash.substr(0, 7);
    const git_signature* author = git_commit_author(commit->get());
    info.author = valid_utf8_or(author != nullptr ? author->name : nullptr, "Unknown");
    info.author_email = valid_utf8_or(author != nullptr ? author->email : nullptr, "");
    // This is the committer's time, while the name and email above are the author's; the two can
    // differ after a rebase or an amend.
    info.timestamp = git_commit_time(commit->get());
    info.date = format_commit_date(info.timestamp);
    info.message_full = valid_utf8_or(git_commit_message(commit->get()), "");
    // Cut from the checked text, so a message that is not UTF-8 leaves both fields empty.
    info.message = first_line(info.message_full);
    return info;
}

GitResult<std::vector<ChangedFile>> list_changed_files_between_commits(const GitRepository& repository,
                                                                        std::string_view from_revision,
                                                                        std::string_view to_revision) {
    // When both revisions are bad, the error concerns the first.
    GitResult<std::string> from_id = resolve_commit_id(repository, from_revision);
    if (!from_id) return from_id.take_error();
    GitResult<std::string> to_id = resolve_commit_id(repository, to_revision);
    if (!to_id) return to_id.take_error();
    GitResult<CommitPtr> from_commit = lookup_commit(repository, *from_id);
    if (!from_commit) return from_commit.take_error();
    GitResult<CommitPtr> to_commit = lookup_commit(repository, *to_id);
    if (!to_commit) return to_commit.take_error();
    GitResult<TreePtr> from_tree = commit_tree(from_commit->get());
    if (!from_tree) return from_tree.take_error();
    GitResult<TreePtr> to_tree = commit_tree(to_commit->get());
    if (!to_tree) return to_tree.take_error();

    git_diff* diff = nullptr;
    // The direction matters: a file present only in the second tree is Added, and swapping the
    // revisions makes it Deleted. Null options mean libgit2's defaults.
    if (git_diff_tree_to_tree(&diff, repository.handle(), from_tree->get(), to_tree->get(), nullptr) != 0) {
        return failed();
    }
    const DiffPtr diff_owner(diff);
    std::vector<ChangedFile> changes;
    const std::size_t count = git_diff_num_deltas(diff);
    changes.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        const git_diff_delta* delta = git_diff_get_delta(diff, index);
        // The delta and its path strings belong to the diff; the paths are copied, so the result
        // outlives it.
        changes.push_back(ChangedFile{.old_path = delta_path(delta->old_file.path),
                                      .new_path = delta_path(delta->new_file.path),
                                      .status = change_status(delta->status)});
    }
    return changes;
}

std::string format_commit_date(std::int64_t seconds) {
    // -9999-01-01T00:00:00Z and 9999-12-31T23:59:59Z.
    constexpr std::int64_t earliest = -377705116800;
    constexpr std::int64_t latest = 253402300799;
    // The range is checked before the conversion: 253402300799 is still formatted as itself, while
    // 253402300800 becomes "1970-01-01T00:00:00Z".
    const UtcTime time = utc_time_from_seconds(seconds < earliest || seconds > latest ? 0 : seconds);
    // The sign is written separately because the width of {:04} would include it: year -5 gives
    // "-0005" here, not "-005".
    return fmt::format("{}{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", time.year < 0 ? "-" : "",
                       time.year < 0 ? -time.year : time.year, time.month, time.day, time.hour, time.minute,
                       time.second);
}

}  // namespace corv::snapshot
