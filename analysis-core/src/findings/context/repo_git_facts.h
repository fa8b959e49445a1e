// What git tells one context run about its repository: the branch, HEAD, the
// work tree's status and its tracked changes, and the files and commits of
// recent history. Each question is asked once, all of them at the same time.
// A command that needs the answers in several steps (repository activity,
// snapshot freshness, changed files) opens a `SharedRepoGitFacts` first: the
// questions run while it loads its snapshot, and every step about the same
// project root takes these answers instead of running git again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/git_state.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kRecentFiles = 20;

struct RepoGitFacts {
    std::optional<std::string> branch{};          // `rev-parse --abbrev-ref HEAD`; absent when detached
    std::optional<std::string> head{};            // `rev-parse HEAD`, trimmed
    snapshot::WorktreeState worktree = snapshot::WorktreeState::Undetermined;
    std::vector<std::string> modified_files{};    // tracked, changed, outside `.corvane/`; only when dirty
    std::vector<std::string> recent_files{};      // touched by the last 24 hours' commits, sorted, at most 20
    std::vector<std::string> recent_commits{};    // "<short hash> <subject>" of the last five, newest first
};

// Asks git now, every question in its own child at the same time, and waits
// for all of them; a question git cannot answer leaves its fact empty.
RepoGitFacts ask_repo_git_facts(const std::filesystem::path& project_root);

// Starts asking about `project_root` and offers the answers to
// `shared_repo_git_facts` until it is destroyed (which waits for git).
class SharedRepoGitFacts {
public:
    explicit SharedRepoGitFacts(const std::filesystem::path& project_root);
    ~SharedRepoGitFacts();
    SharedRepoGitFacts(const SharedRepoGitFacts&) = delete;
    SharedRepoGitFacts& operator=(const SharedRepoGitFacts&) = delete;
};

// The answers of the live share for `project_root` (the same directory,
// however spelled), once they are in; nothing when none covers it.
std::optional<RepoGitFacts> shared_repo_git_facts(const std::filesystem::path& project_root);

}  // namespace corv::analyzer::findings
