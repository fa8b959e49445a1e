#include "snapshot/git_state.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "snapshot/git_status_index.h"
#include "support/fs_utils.h"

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

// Settings every git child gets, so that no program the repository's
// configuration names runs: no fsmonitor daemon, no hooks, no external diff,
// no pager, no signature verifier, no ssh, credential, password or editor
// program. A command-line setting wins over every configuration file.
constexpr std::string_view kNeutralisedSettings[] = {
    "core.fsmonitor=false",      "core.hooksPath=/dev/null",    "diff.external=",
    "core.pager=cat",            "log.showSignature=false",     "gpg.program=/bin/false",
    "gpg.ssh.program=/bin/false", "gpg.x509.program=/bin/false", "core.sshCommand=/bin/false",
    "credential.helper=",        "core.askPass=/bin/false",     "core.editor=/bin/false",
    "sequence.editor=/bin/false", "uploadpack.packObjectsHook=/bin/false",
};

// Per-command switches for what a setting cannot turn off: a diff driver's
// textconv (named per driver) and a signature shown on request.
struct CommandSwitch {
    std::string_view command;
    std::string_view option;
};
constexpr CommandSwitch kCommandSwitches[] = {
    {"log", "--no-show-signature"},  {"log", "--no-textconv"}, {"show", "--no-show-signature"},
    {"show", "--no-textconv"},       {"diff", "--no-textconv"},
};

platform::ProcessSpec git_spec(const fs::path& directory, std::chrono::milliseconds timeout) {
    platform::ProcessSpec spec;
    spec.argv = {"git", "--no-optional-locks"};
    for (std::string_view setting : kNeutralisedSettings) {
        spec.argv.emplace_back("-c");
        spec.argv.emplace_back(setting);
    }
    spec.cwd = directory.native();
    // Questions must not take the index lock from a concurrent git.
    spec.env_set = {{"GIT_OPTIONAL_LOCKS", "0"}};
    spec.timeout = timeout;
    return spec;
}

// Where the git command of `args` stands, past any leading "-c name=value"
// pairs; args.size() when there is none.
std::size_t git_command_index(const std::vector<std::string>& args) {
    std::size_t at = 0;
    while (at + 1 < args.size() && args[at] == "-c") at += 2;
    return std::min(at, args.size());
}

// Commands that pass file contents through the repository's filters
// (clean on reading the work tree, smudge on a checkout).
bool runs_content_filters(std::string_view command) {
    return command == "status" || command == "diff" || command == "worktree" || command == "update-index";
}

// "-c filter.<name>.<key>=" for every filter the repository's configuration
// names, so a `.gitattributes` filter never starts a program; empty when
// none is configured or git cannot say.
std::vector<std::string> filter_neutralising_options(const fs::path& directory, std::chrono::milliseconds timeout) {
    platform::ProcessSpec spec = git_spec(directory, timeout);
    for (const char* arg : {"config", "--null", "--get-regexp", "^filter\\."}) spec.argv.emplace_back(arg);
    Result<platform::ProcessResult> run = platform::run_process(spec);
    std::vector<std::string> options;
    if (!run || !run->success()) return options;
    std::string_view output = run->stdout_text;
    while (!output.empty()) {
        const std::size_t end = output.find('\0');
        const std::string_view entry = output.substr(0, std::min(end, output.find('\n')));
        output = end == std::string_view::npos ? std::string_view() : output.substr(end + 1);
        const std::size_t key_dot = entry.rfind('.');
        if (!entry.starts_with("filter.") || key_dot <= 7) continue;
        const std::string name(entry.substr(7, key_dot - 7));
        for (const char* key : {"clean=", "smudge=", "process=", "required=false"}) {
            const std::string option = "filter." + name + "." + key;
            if (std::find(options.begin(), options.end(), option) != options.end()) continue;
            options.push_back("-c");
            options.push_back(option);
        }
    }
    return options;
}

}  // namespace

Result<platform::ProcessResult> run_git_process(const fs::path& directory, const std::vector<std::string>& args,
                                                std::chrono::milliseconds timeout,
                                                const std::vector<std::pair<std::string, std::string>>& env) {
    platform::ProcessSpec spec = git_spec(directory, timeout);
    spec.env_set.insert(spec.env_set.end(), env.begin(), env.end());
    const std::size_t command_at = git_command_index(args);
    const std::string_view command = command_at < args.size() ? std::string_view(args[command_at]) : "";
    if (runs_content_filters(command)) {
        std::vector<std::string> neutralised = filter_neutralising_options(directory, timeout);
        spec.argv.insert(spec.argv.end(), neutralised.begin(), neutralised.end());
    }
    // The command's own switches go right after its word, before any "--".
    const auto after_command = args.begin() + static_cast<std::ptrdiff_t>(std::min(command_at + 1, args.size()));
    spec.argv.insert(spec.argv.end(), args.begin(), after_command);
    for (const CommandSwitch& entry : kCommandSwitches) {
        if (entry.command == command) spec.argv.emplace_back(entry.option);
    }
    spec.argv.insert(spec.argv.end(), after_command, args.end());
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
    std::vector<std::string> args = {"status", "--porcelain", "-z", "--untracked-files=all"};
    // A cache kept inside the tree is the tool's own state: its files never
    // make the tree dirty.
    std::error_code error;
    const fs::path cache = fs::weakly_canonical(fs_utils::cache_base_dir(), error);
    const fs::path top = fs::weakly_canonical(directory, error);
    if (!error && cache != top && paths::starts_with(cache.native(), top.native())) {
        args.insert(args.end(), {"--", ":/", ":(exclude,literal)" + cache.native()});
    }
    std::vector<std::pair<std::string, std::string>> env;
    if (const std::optional<fs::path> index = status_index_copy(directory)) {
        env.emplace_back("GIT_INDEX_FILE", index->native());
    }
    Result<platform::ProcessResult> run = run_git_process(directory, args, git_timeout, env);
    if (!run || !run->success()) return std::nullopt;
    return parse_porcelain_z(run->stdout_text);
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
