/*
 * Asks git several questions in parallel and lets other steps of the process reuse the answers. A
 * SharedRepoGitFacts starts ask_repo_git_facts in the background and registers its future in a
 * process-wide list; shared_repo_git_facts looks an entry up by canonical directory and waits for
 * it, and the destructor takes the entry out. The mutex guards the list alone: waiting for git
 * happens outside it, so a slow repository does not hold up lookups for another.
 */
#include "findings/context/repo_git_facts.h"

#include <algorithm>
#include <functional>
#include <future>
#include <mutex>
#include <utility>

#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/context/request_targets.h"
#include "support/fs_utils.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// Copies each line out of the text, so callers may pass a temporary. Dropping blank lines matters
// for the file log, whose empty commit format leaves gaps between commits.
std::vector<std::string> trimmed_lines(const std::string& output) {
    std::vector<std::string> lines;
    for (std::string_view line : text::split_lines(output)) {
        const std::string_view trimmed = text::trim(line);
        if (!trimmed.empty()) lines.emplace_back(trimmed);
    }
    return lines;
}

void sort_unique(std::vector<std::string>& list) {
    std::sort(list.begin(), list.end());
    list.erase(std::unique(list.begin(), list.end()), list.end());
}

std::optional<std::string> current_branch(const fs::path& root) {
    const auto head = snapshot::run_git(root, {"rev-parse", "--abbrev-ref", "HEAD"});
    if (!head) return std::nullopt;
    const std::string_view branch = text::trim(*head);
    // For a detached checkout git prints the bare word HEAD, which is not a branch name.
    if (branch.empty() || branch == "HEAD") return std::nullopt;
    return std::string(branch);
}

std::vector<std::string> recent_files(const fs::path& root) {
    const auto log = snapshot::run_git(root, {"log", "--name-only", "--pretty=format:", "--since=24 hours ago"});
    if (!log) return {};
    std::vector<std::string> files = trimmed_lines(text::from_utf8_lossy(*log));
    sort_unique(files);
    // The cut follows the sort, so it keeps the first names in path order, not the files touched
    // last.
    if (files.size() > kRecentFiles) files.resize(kRecentFiles);
    return files;
}

std::vector<std::string> recent_commits(const fs::path& root) {
    const auto log = snapshot::run_git(root, {"log", "-5", "--pretty=format:%h %s"});
    if (!log) return {};
    return trimmed_lines(text::from_utf8_lossy(*log));
}

// Tracked files with uncommitted changes (a rename counts by its new path).
std::vector<std::string> modified_files(const std::vector<snapshot::GitStatusEntry>& entries) {
    std::vector<std::string> files;
    for (const snapshot::GitStatusEntry& entry : entries) {
        if (!entry.untracked() && !snapshot::is_tool_state_path(entry.path)) files.push_back(entry.path);
    }
    sort_unique(files);
    return files;
}

struct Share {
    // Serves only as an identity for the destructor to search by; it is not dereferenced.
    const SharedRepoGitFacts* owner;
    fs::path directory;  // canonical
    std::shared_future<RepoGitFacts> facts;
};

std::mutex shares_mutex;
std::vector<Share> shares;

}  // namespace

RepoGitFacts ask_repo_git_facts(const fs::path& project_root) {
    const auto ask = [&project_root](auto question) {
        // Passing the path by reference works because a future from std::async waits in its
        // destructor: even when an exception leaves the function early, no thread outlives
        // project_root.
        return std::async(std::launch::async, question, std::cref(project_root));
    };
    auto branch = ask(current_branch);
    auto head = ask(context_git_head);
    auto status = ask(snapshot::git_status_entries);
    auto files = ask(recent_files);
    RepoGitFacts facts;
    // Runs on the calling thread while the four others work, so no extra thread is needed for the
    // fifth question.
    facts.recent_commits = recent_commits(project_root);
    facts.branch = branch.get();
    facts.head = head.get();
    const std::optional<std::vector<snapshot::GitStatusEntry>> entries = status.get();
    facts.worktree = snapshot::worktree_state_of(entries);
    // Reading the entries relies on worktree_state_of answering Dirty only when status returned a
    // list.
    if (facts.worktree == snapshot::WorktreeState::Dirty) facts.modified_files = modified_files(*entries);
    facts.recent_files = files.get();
    return facts;
}

SharedRepoGitFacts::SharedRepoGitFacts(const fs::path& project_root) {
    // std::async copies the path here, so the background work does not depend on the caller's
    // object. The canonical form is for comparing only; git is asked with the path as given.
    Share share{this, fs_utils::canonical_or_given(project_root),
                std::async(std::launch::async, ask_repo_git_facts, project_root).share()};
    const std::lock_guard lock(shares_mutex);
    shares.push_back(std::move(share));
}

SharedRepoGitFacts::~SharedRepoGitFacts() {
    std::optional<Share> mine;
    {
        const std::lock_guard lock(shares_mutex);
        // The entry is there because the constructor added it under this address. Copying is
        // deleted, so the address stays a valid key for the object's whole life.
        const auto found = std::find_if(shares.begin(), shares.end(), [this](const Share& s) { return s.owner == this; });
        mine = std::move(*found);
        shares.erase(found);
    }
    // Dropped outside the lock: the last holder of the answers waits for git.
}

std::optional<RepoGitFacts> shared_repo_git_facts(const fs::path& project_root) {
    const fs::path directory = fs_utils::canonical_or_given(project_root);
    std::shared_future<RepoGitFacts> facts;
    {
        const std::lock_guard lock(shares_mutex);
        // Searching from the back lets the newest share win when several cover one directory.
        const auto found = std::find_if(shares.rbegin(), shares.rend(),
                                        [&directory](const Share& s) { return s.directory == directory; });
        if (found == shares.rend()) return std::nullopt;
        // Taking a copy of the future keeps the answers alive even if the owner is destroyed while
        // this caller still waits.
        facts = found->facts;
    }
    return facts.get();
}

}  // namespace corv::analyzer::findings
