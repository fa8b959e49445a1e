// Where a snapshot came from in git terms: the facts copied into the
// snapshot header and used to name the snapshot's cache directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace corv::snapshot {

// Each fact is absent independently of the others; an absent fact differs
// from an empty text.
struct GitInfo {
    std::optional<std::string> repo;        // repository name of the origin remote
    std::optional<std::string> owner_repo;  // "owner/name" of the origin remote
    std::optional<std::string> branch;      // current branch, or HEAD when detached
    std::optional<std::string> commit;      // abbreviated commit of HEAD
    std::optional<std::string> scan_id;     // path-safe "branch@commit", or the branch alone
    bool operator==(const GitInfo&) const = default;
};

// The facts of the work tree that holds `path`, as git reports them: read
// in-process where libgit2 gives git's exact answer, else from a `git` run;
// the abbreviated commit comes from git once per HEAD commit. Never fails:
// every problem leaves the affected facts absent. The empty path yields no
// facts.
GitInfo collect_git_info(const std::filesystem::path& path);

// While one lives, `collect_git_info` answers a path with the facts it found
// for it first: a scan asks at every step (the previous snapshot's directory,
// the new header and directory, the latest copies), and so names one commit
// throughout and opens the repository once. Holds may overlap, on any
// threads; the facts are forgotten when the last one ends.
class GitFactsHold {
public:
    GitFactsHold();
    ~GitFactsHold();
    GitFactsHold(const GitFactsHold&) = delete;
    GitFactsHold& operator=(const GitFactsHold&) = delete;
};

// Starts git's answer for the abbreviated commit of the work tree that holds
// `directory` on a thread of its own, so that a `collect_git_info(directory)`
// soon after waits less for it; the answer is used only when it still names
// HEAD's commit then.
void start_short_head_commit(const std::filesystem::path& directory);

// The full id of the commit HEAD names in the repository that holds
// `directory`; nothing without a repository or a HEAD commit.
std::optional<std::string> git_head_commit(const std::string& directory);

// Space, "/", ":" and "\" each become "_"; then surrounding white space is trimmed.
std::string sanitize_ref_for_path(std::string_view text);

// A remote URL without anything secret in it: the "user[:password]@" of a
// URL with a scheme, and its query and fragment, are dropped; in the
// scp-like form a "user:password@" is dropped (a bare "git@" is kept).
std::string strip_remote_credentials(std::string_view url);

// The repository name and "owner/name" of a remote URL (credentials already
// stripped); absent when the URL does not show them.
std::optional<std::string> remote_repo_name(std::string_view url);
std::optional<std::string> remote_owner_repo(std::string_view url);

}  // namespace corv::snapshot
