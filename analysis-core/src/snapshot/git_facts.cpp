#include "snapshot/git_facts.h"

#include <git2.h>

#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "snapshot/git_state.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// A git answer is usable when git succeeded and printed valid UTF-8; its
// value is then the trimmed output, possibly empty.
std::optional<std::string> git_answer(const fs::path& work_tree, const std::vector<std::string>& args) {
    auto output = run_git(work_tree, args);
    if (!output || !text::is_valid_utf8(*output)) return std::nullopt;
    return std::string(text::trim(*output));
}

std::vector<std::string_view> split_on_slash(std::string_view text) {
    std::vector<std::string_view> pieces;
    while (true) {
        const std::size_t slash = text.find('/');
        pieces.push_back(text.substr(0, slash));
        if (slash == std::string_view::npos) return pieces;
        text.remove_prefix(slash + 1);
    }
}

std::optional<std::string> last_two_pieces(const std::vector<std::string_view>& pieces) {
    if (pieces.size() < 2) return std::nullopt;
    return std::string(pieces[pieces.size() - 2]) + "/" + std::string(pieces.back());
}

// The facts libgit2 can read in-process with the answer `git` would give;
// where it cannot tell for sure (an unexpected error, a branch name that git
// would abbreviate differently), the fact is left to a `git` run.
struct InProcessFacts {
    bool remote_known = false;
    std::optional<std::string> remote_url;
    bool branch_known = false;
    std::optional<std::string> branch;
    std::optional<std::string> head_id;  // full id of HEAD's commit
};

bool reference_exists(git_repository* repository, const std::string& name) {
    git_oid id{};
    return git_reference_name_to_id(&id, repository, name.c_str()) == 0;
}

// `git rev-parse --abbrev-ref HEAD` for a branch: its short name, unless a
// tag or remote-tracking ref of that name would make git spell it longer.
std::optional<std::string> short_branch_name(git_repository* repository, std::string_view full_name) {
    constexpr std::string_view kHeads = "refs/heads/";
    if (!full_name.starts_with(kHeads)) return std::nullopt;
    const std::string name(full_name.substr(kHeads.size()));
    for (const std::string& rival : {"refs/" + name, "refs/tags/" + name, "refs/remotes/" + name,
                                     "refs/remotes/" + name + "/HEAD"}) {
        if (reference_exists(repository, rival)) return std::nullopt;
    }
    return name;
}

// `git remote get-url origin` read from the configuration: the one URL of
// the remote, when no `url.<base>.insteadOf` rule could rewrite it (then,
// and for a remote holding several URLs, git is asked). The configuration is
// walked entry by entry: libgit2's remote lookup matches its rewrite rules
// with a regex whose match data it never frees.
void read_origin_url(git_repository* repository, InProcessFacts& facts) {
    git_config* config = nullptr;
    if (git_repository_config_snapshot(&config, repository) != 0) return;
    git_config_iterator* entries = nullptr;
    if (git_config_iterator_new(&entries, config) != 0) {
        git_config_free(config);
        return;
    }
    bool rewritten = false;
    int urls = 0;
    std::optional<std::string> url;
    git_config_entry* entry = nullptr;
    while (git_config_next(&entry, entries) == 0) {
        const std::string_view name = entry->name;
        if (name.starts_with("url.") && name.ends_with(".insteadof")) rewritten = true;
        if (name == "remote.origin.url") {
            ++urls;
            if (entry->value != nullptr) url = entry->value;
        }
    }
    git_config_iterator_free(entries);
    git_config_free(config);
    if (rewritten || urls > 1) return;
    if (urls == 0) {
        facts.remote_known = true;
        return;
    }
    if (url && text::is_valid_utf8(*url)) {
        facts.remote_known = true;
        facts.remote_url = std::string(text::trim(*url));
    }
}

InProcessFacts read_in_process(git_repository* repository) {
    InProcessFacts facts;
    read_origin_url(repository, facts);

    git_oid head{};
    if (git_reference_name_to_id(&head, repository, "HEAD") == 0) {
        char text_id[GIT_OID_HEXSZ + 1] = {};
        git_oid_tostr(text_id, sizeof text_id, &head);
        facts.head_id = text_id;
        if (git_repository_head_detached(repository) == 1) {
            facts.branch_known = true;
            facts.branch = "HEAD";
        } else if (git_reference* reference = nullptr; git_repository_head(&reference, repository) == 0) {
            facts.branch = short_branch_name(repository, git_reference_name(reference));
            facts.branch_known = facts.branch.has_value();
            git_reference_free(reference);
        }
    }
    return facts;
}

// `git rev-parse --short HEAD` runs started ahead of the question, by the
// directory they run in, and the answers given, by work tree and HEAD commit:
// a command asks for the commit several times in the life of the process.
struct ShortCommits {
    std::mutex mutex;
    std::map<std::string, std::shared_future<std::optional<std::string>>> started;
    std::map<std::pair<std::string, std::string>, std::optional<std::string>> answers;
};

ShortCommits& short_commits() {
    static ShortCommits commits;
    return commits;
}

std::optional<std::string> ask_short_head_commit(const fs::path& directory) {
    return git_answer(directory, {"rev-parse", "--short", "HEAD"});
}

// The short commit of HEAD in `work_tree`, the work tree of `asked` (the
// directory the question was about). A run started ahead in `asked` finds the
// same repository as the work tree's own run, and its answer is taken when it
// still names the commit asked for, as every kept answer does.
std::optional<std::string> short_head_commit(const fs::path& asked, const fs::path& work_tree,
                                             const std::optional<std::string>& head_id) {
    if (!head_id) return ask_short_head_commit(work_tree);
    ShortCommits& commits = short_commits();
    const auto key = std::make_pair(work_tree.native(), *head_id);
    std::optional<std::shared_future<std::optional<std::string>>> ahead;
    {
        const std::lock_guard lock(commits.mutex);
        if (const auto found = commits.answers.find(key); found != commits.answers.end()) return found->second;
        if (const auto found = commits.started.find(asked.native()); found != commits.started.end()) {
            ahead = std::move(found->second);
            commits.started.erase(found);
        }
    }
    std::optional<std::string> answer = ahead ? ahead->get() : std::nullopt;
    if (!answer || !head_id->starts_with(*answer)) answer = ask_short_head_commit(work_tree);
    if (answer && head_id->starts_with(*answer)) {
        const std::lock_guard lock(commits.mutex);
        commits.answers.emplace(key, answer);
    }
    return answer;
}

GitInfo read_git_info(const fs::path& path) {
    GitInfo info;
    if (path.empty()) return info;
    // The repository that discovery opened answers the in-process facts too.
    const GitResult<GitRepository> repository = open_git_repository(path);
    if (!repository) return info;
    const fs::path work_tree = work_tree_path(*repository);

    const InProcessFacts known = read_in_process(repository->handle());
    const std::optional<std::string> remote =
        known.remote_known ? known.remote_url : git_answer(work_tree, {"remote", "get-url", "origin"});
    if (remote) {
        const std::string url = strip_remote_credentials(text::trim(*remote));
        info.repo = remote_repo_name(url);
        info.owner_repo = remote_owner_repo(url);
    }
    info.branch = known.branch_known ? known.branch : git_answer(work_tree, {"rev-parse", "--abbrev-ref", "HEAD"});
    info.commit = short_head_commit(path, work_tree, known.head_id);
    if (info.branch) {
        std::string scan_id = sanitize_ref_for_path(*info.branch);
        if (info.commit) scan_id += "@" + sanitize_ref_for_path(*info.commit);
        info.scan_id = std::move(scan_id);
    }
    return info;
}

// The facts kept while a hold lives, by the path asked about: the first
// asker reads them, any other waits for its answer.
struct HeldFacts {
    std::mutex mutex;
    std::size_t holds = 0;
    std::map<std::string, std::shared_future<GitInfo>> by_path;
};

HeldFacts& held_facts() {
    static HeldFacts held;
    return held;
}

}  // namespace

std::optional<std::string> git_head_commit(const std::string& directory) {
    GitResult<GitRepository> repository = open_git_repository(directory);
    if (!repository) return std::nullopt;
    GitResult<std::string> head = read_head_commit_id(*repository);
    if (!head) return std::nullopt;
    return std::move(*head);
}

std::string sanitize_ref_for_path(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == ' ' || c == '/' || c == ':' || c == '\\') c = '_';
    }
    return std::string(text::trim(result));
}

std::string strip_remote_credentials(std::string_view url) {
    const std::size_t scheme_end = url.find("://");
    if (scheme_end != std::string_view::npos) {
        const std::size_t authority_start = scheme_end + 3;
        std::string_view rest = url.substr(authority_start);
        // Query and fragment may carry access tokens too; no repository name lives there.
        rest = rest.substr(0, rest.find_first_of("?#"));
        const std::size_t authority_end = rest.find('/');
        const std::size_t at = rest.substr(0, authority_end).rfind('@');
        if (at != std::string_view::npos) rest.remove_prefix(at + 1);
        return std::string(url.substr(0, authority_start)) + std::string(rest);
    }
    // scp-like "user@host:path": only a user with a password is secret.
    const std::size_t at = url.find('@');
    const std::size_t first_slash = url.find('/');
    if (at != std::string_view::npos && (first_slash == std::string_view::npos || at < first_slash) &&
        url.substr(0, at).find(':') != std::string_view::npos) {
        return std::string(url.substr(at + 1));
    }
    return std::string(url);
}

std::optional<std::string> remote_repo_name(std::string_view url) {
    std::string_view name = url.substr(url.rfind('/') == std::string_view::npos ? 0 : url.rfind('/') + 1);
    while (name.ends_with(".git")) name.remove_suffix(4);
    if (name.empty()) return std::nullopt;
    return std::string(name);
}

std::optional<std::string> remote_owner_repo(std::string_view url) {
    if (url.ends_with(".git")) url.remove_suffix(4);
    if (url.starts_with("git@")) {
        const std::string_view after_user = url.substr(4);
        const std::size_t colon = after_user.find(':');
        if (colon != std::string_view::npos) return last_two_pieces(split_on_slash(after_user.substr(colon + 1)));
    }
    const std::vector<std::string_view> pieces = split_on_slash(url);
    if (pieces.size() < 2) return std::nullopt;
    const std::string_view owner = pieces[pieces.size() - 2];
    if (owner.empty() || owner.find(':') != std::string_view::npos) return std::nullopt;
    return last_two_pieces(pieces);
}

void start_short_head_commit(const fs::path& directory) {
    if (directory.empty()) return;
    ShortCommits& commits = short_commits();
    const std::lock_guard lock(commits.mutex);
    if (commits.started.contains(directory.native())) return;
    commits.started.emplace(directory.native(),
                            std::async(std::launch::async, ask_short_head_commit, directory).share());
}

GitInfo collect_git_info(const fs::path& path) {
    HeldFacts& held = held_facts();
    std::unique_lock lock(held.mutex);
    if (held.holds == 0) {
        lock.unlock();
        return read_git_info(path);
    }
    auto [entry, first] = held.by_path.try_emplace(path.native());
    if (!first) {
        const std::shared_future<GitInfo> answer = entry->second;
        lock.unlock();
        return answer.get();
    }
    std::promise<GitInfo> reading;
    entry->second = reading.get_future().share();
    lock.unlock();
    try {
        GitInfo info = read_git_info(path);
        reading.set_value(info);
        return info;
    } catch (...) {
        reading.set_exception(std::current_exception());
        throw;
    }
}

GitFactsHold::GitFactsHold() {
    HeldFacts& held = held_facts();
    const std::lock_guard lock(held.mutex);
    ++held.holds;
}

GitFactsHold::~GitFactsHold() {
    HeldFacts& held = held_facts();
    std::map<std::string, std::shared_future<GitInfo>> forgotten;
    const std::lock_guard lock(held.mutex);
    if (--held.holds == 0) forgotten.swap(held.by_path);
}

}  // namespace corv::snapshot
