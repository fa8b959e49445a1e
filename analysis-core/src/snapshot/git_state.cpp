#include "snapshot/git_state.h"

#include <git2.h>

#include <chrono>
#include <cstdlib>
#include <string_view>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "platform/process.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// Long enough for `git status` on a large work tree, short enough that a
// hung git (a network file system, a stuck hook) does not hang a command.
constexpr std::chrono::seconds kGitTimeout{60};

struct RepositoryHandle {
    git_repository* repository = nullptr;
    ~RepositoryHandle() { git_repository_free(repository); }
};

// Discovery upwards from `path`, stopping at GIT_CEILING_DIRECTORIES as git does.
bool open_repository(const fs::path& path, RepositoryHandle& handle) {
    const char* ceilings = std::getenv("GIT_CEILING_DIRECTORIES");
    return git_repository_open_ext(&handle.repository, path.c_str(), 0, ceilings) == 0;
}

// The entries of `git status --porcelain -z`: "XY path", and after a rename
// or copy entry one more field with the path it came from.
std::vector<std::string> parse_porcelain_z(std::string_view output) {
    std::vector<std::string> result;
    bool next_is_source = false;
    while (!output.empty()) {
        const std::size_t end = output.find('\0');
        const std::string_view field = output.substr(0, end);
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        if (next_is_source) {
            next_is_source = false;
            if (!field.empty()) result.push_back(text::from_utf8_lossy(field));
            continue;
        }
        if (field.size() < 4) continue;
        const char index_state = field[0];
        const char tree_state = field[1];
        next_is_source = index_state == 'R' || index_state == 'C' || tree_state == 'R' || tree_state == 'C';
        result.push_back(text::from_utf8_lossy(field.substr(3)));
    }
    return result;
}

}  // namespace

void ensure_libgit2_initialised() {
    // Initialising reads the system's CA certificates: do it once, and never
    // shut down, so that every thread's libgit2 state is freed when the thread
    // ends and nothing is left for the leak checker.
    static const int initialised = git_libgit2_init();
    (void)initialised;
}

std::optional<std::string> run_git(const fs::path& directory, const std::vector<std::string>& args) {
    platform::ProcessSpec spec;
    spec.argv = {"git", "-c", "core.fsmonitor=false"};
    spec.argv.insert(spec.argv.end(), args.begin(), args.end());
    spec.cwd = directory.native();
    // Read-only questions must not take the index lock from a concurrent git.
    spec.env_set = {{"GIT_OPTIONAL_LOCKS", "0"}};
    spec.timeout = kGitTimeout;
    auto result = platform::run_process(spec);
    if (!result || !result->success()) return std::nullopt;
    return std::move(result->stdout_text);
}

std::optional<fs::path> discover_git_workdir(const fs::path& path) {
    if (path.empty()) return std::nullopt;
    ensure_libgit2_initialised();
    RepositoryHandle handle;
    if (!open_repository(path, handle)) return std::nullopt;
    const char* workdir = git_repository_workdir(handle.repository);
    if (workdir == nullptr) return std::nullopt;
    std::string text(workdir);
    // libgit2 ends the directory with "/"; the rest of the code base does not.
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return fs::path(text);
}

std::optional<std::vector<std::string>> git_changed_paths(const fs::path& directory) {
    auto output = run_git(directory, {"status", "--porcelain", "-z", "--untracked-files=all"});
    if (!output) return std::nullopt;
    return parse_porcelain_z(*output);
}

bool is_tool_state_path(std::string_view path) {
    for (const paths::Component& component : paths::components(path)) {
        if (component.kind == paths::ComponentKind::normal && component.text == ".corvane") return true;
    }
    return false;
}

WorktreeState git_worktree_dirty(const fs::path& directory) {
    auto changed = git_changed_paths(directory);
    if (!changed) return WorktreeState::Undetermined;
    for (const std::string& path : *changed) {
        if (!is_tool_state_path(path)) return WorktreeState::Dirty;
    }
    return WorktreeState::Clean;
}

bool snapshot_commit_differs_from_head(const SnapshotMetadata& metadata, const fs::path& path) {
    if (!metadata.git_commit) return false;
    ensure_libgit2_initialised();
    RepositoryHandle handle;
    if (!open_repository(path, handle) || git_repository_is_bare(handle.repository)) return false;
    git_oid head{};
    if (git_reference_name_to_id(&head, handle.repository, "HEAD") != 0) return false;
    char head_text[GIT_OID_HEXSZ + 1] = {};
    git_oid_tostr(head_text, sizeof head_text, &head);
    const std::string_view head_id(head_text);
    const std::string_view recorded(*metadata.git_commit);
    return !head_id.starts_with(recorded) && !recorded.starts_with(head_id);
}

}  // namespace corv::snapshot
