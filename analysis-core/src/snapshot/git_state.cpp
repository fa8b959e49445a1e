#include "snapshot/git_state.h"

#include <string_view>

#include "common/paths/paths.h"
#include "common/text/utf8.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// The entries of `git status --porcelain -z`: "XY path", and after a rename
// or copy entry one more field with the path it came from.
std::vector<GitStatusEntry> parse_porcelain_z(std::string_view output) {
    std::vector<GitStatusEntry> result;
    bool next_is_source = false;
    while (!output.empty()) {
        const std::size_t end = output.find('\0');
        const std::string_view field = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (next_is_source) {
            next_is_source = false;
            if (!field.empty()) result.back().source = text::from_utf8_lossy(field);
            continue;
        }
        if (field.size() < 4) continue;
        const char index_state = field[0];
        const char tree_state = field[1];
        next_is_source = index_state == 'R' || index_state == 'C' || tree_state == 'R' || tree_state == 'C';
        result.push_back({index_state, tree_state, text::from_utf8_lossy(field.substr(3)), std::nullopt});
    }
    return result;
}

}  // namespace

Result<platform::ProcessResult> run_git_process(const fs::path& directory, const std::vector<std::string>& args,
                                                std::chrono::milliseconds timeout) {
    platform::ProcessSpec spec;
    spec.argv = {"git", "-c", "core.fsmonitor=false"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = directory.native();
    // Questions must not take the index lock from a concurrent git.
    spec.env_set = {{"GIT_OPTIONAL_LOCKS", "0"}};
    spec.timeout = timeout;
    return platform::run_process(spec);
}

std::optional<std::string> run_git(const fs::path& directory, const std::vector<std::string>& args) {
    auto result = run_git_process(directory, args);
    if (!result || !result->success()) return std::nullopt;
    return std::move(result->stdout_text);
}

std::optional<fs::path> discover_git_workdir(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    GitResult<GitRepository> repository = open_git_repository(path);
    if (!repository) return std::nullopt;
    return work_tree_path(*repository);
}

fs::path work_tree_path(const GitRepository& repository) {
    std::string text = repository.work_tree_dir();
    // libgit2 ends the directory with "/"; the rest of the code base does not.
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text);
}

std::optional<std::vector<GitStatusEntry>> git_status_entries(const fs::path& directory) {
    auto output = run_git(directory, {"status", "--porcelain", "-z", "--untracked-files=all"});
    if (!output) return std::nullopt;
    return parse_porcelain_z(*output);
}

std::optional<std::vector<std::string>> git_changed_paths(const fs::path& directory) {
    auto entries = git_status_entries(directory);
    if (!entries) return std::nullopt;
    std::vector<std::string> paths;
    for (GitStatusEntry& entry : *entries) {
        paths.push_back(std::move(entry.path));
        if (entry.source) paths.push_back(std::move(*entry.source));
    }
    return paths;
}

bool is_tool_state_path(std::string_view path) {
    for (const paths::Component& component : paths::components(path)) {
        if (component.kind == paths::ComponentKind::normal && component.text == ".corvane") return true;
    }
    return false;
}

WorktreeState git_worktree_dirty(const fs::path& directory) { return worktree_state_of(git_status_entries(directory)); }

WorktreeState worktree_state_of(const std::optional<std::vector<GitStatusEntry>>& entries) {
    if (!entries) return WorktreeState::Undetermined;
    for (const GitStatusEntry& entry : *entries) {
        if (!is_tool_state_path(entry.path) || (entry.source && !is_tool_state_path(*entry.source))) {
            return WorktreeState::Dirty;
        }
    }
    return WorktreeState::Clean;
}

bool snapshot_commit_differs_from_head(const SnapshotMetadata& metadata, const fs::path& path) {
    if (!metadata.git_commit) return false;
    GitResult<GitRepository> repository = open_git_repository(path);
    if (!repository) return false;
    GitResult<std::string> head = read_head_commit_id(*repository);
    if (!head) return false;
    const std::string_view head_id(*head);
    const std::string_view recorded(*metadata.git_commit);
    return !head_id.starts_with(recorded) && !recorded.starts_with(head_id);
}

}  // namespace corv::snapshot
