#include "discover/ignore_rules.h"

#include <git2.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <sstream>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/stdio.h"
#include "snapshot/git_library_start.h"
#include "snapshot/git_state.h"
#include "support/file_text.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kDirectivePrefix = "@corvignore:";

bool has_glob_characters(std::string_view pattern) {
    return pattern.find_first_of("*?[") != std::string_view::npos;
}

void read_directive(std::string_view line, IgnoreFileRules& rules) {
    std::string_view rest = text::trim_start(line.substr(kDirectivePrefix.size()));
    std::size_t split = 0;
    while (split < rest.size()) {
        std::size_t next = split;
        if (text::is_white_space(text::decode_next(rest, next))) break;
        split = next;
    }
    std::string_view keyword = rest.substr(0, split);
    std::string_view argument = text::trim(rest.substr(split));
    if (keyword == "dead-ok" && !argument.empty()) rules.dead_ok.emplace_back(argument);
}

// Replaces each "/./" with "/", left to right without overlaps.
std::string collapse_dot_components(std::string_view text) {
    std::string result;
    std::size_t start = 0;
    while (true) {
        std::size_t found = text.find("/./", start);
        if (found == std::string_view::npos) break;
        result.append(text.substr(start, found - start));
        result += '/';
        start = found + 3;
    }
    result.append(text.substr(start));
    return result;
}

void add_ignore_glob(std::string_view pattern, const fs::path& root, std::vector<glob::Glob>& globs) {
    std::string anchored = pattern.starts_with('/') ? std::string(pattern) : paths::join(root.native(), pattern);
    if (!text::is_valid_utf8(anchored)) return;
    std::string normalized = collapse_dot_components(paths::to_slash(anchored));
    Result<glob::Glob> compiled = glob::compile_glob(normalized);
    if (!compiled) {
        platform::write_stderr("[corvane][warn] invalid ignore glob '" + std::string(pattern) +
                               "': " + compiled.error().message + "\n");
        return;
    }
    globs.push_back(std::move(compiled).value());
}

}  // namespace

std::optional<fs::path> find_ignore_file(const fs::path& root) {
    for (const char* name : {".corvignore", ".corvaneignore"}) {
        std::error_code error;
        fs::path candidate = root / name;
        if (fs::exists(candidate, error)) return candidate;
    }
    return std::nullopt;
}

IgnoreFileRules load_ignore_patterns(const fs::path& root) {
    IgnoreFileRules rules;
    std::optional<fs::path> file = find_ignore_file(root);
    if (!file) return rules;
    // A file that cannot be read (a directory, a FIFO) adds no rules.
    Result<std::string> content = read_file_bytes(*file);
    if (!content) return rules;
    std::istringstream in(std::move(*content));
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!text::is_valid_utf8(line)) continue;
        std::string_view trimmed = text::trim(line);
        if (trimmed.empty() || trimmed.starts_with('#')) continue;
        if (trimmed.size() > 11 && trimmed.starts_with(kDirectivePrefix)) {
            read_directive(trimmed, rules);
            continue;
        }
        rules.patterns.emplace_back(trimmed);
    }
    return rules;
}

IgnoreMatcher build_ignore_globset(const std::vector<std::string>& patterns, const fs::path& root) {
    IgnoreMatcher matcher;
    std::vector<glob::Glob> globs;
    for (const std::string& entry : patterns) {
        std::string_view pattern = text::trim(entry);
        if (pattern.empty() || pattern.starts_with('#')) continue;
        if (pattern.size() >= kDirectivePrefix.size() && pattern.starts_with(kDirectivePrefix)) continue;
        if (has_glob_characters(pattern)) {
            if (pattern.ends_with('/')) {
                std::string_view directory = pattern.substr(0, pattern.size() - 1);
                add_ignore_glob(directory, root, globs);
                add_ignore_glob(std::string(directory) + "/**", root, globs);
            } else {
                add_ignore_glob(pattern, root, globs);
            }
            continue;
        }
        fs::path joined = pattern.starts_with('/') ? fs::path(std::string(pattern))
                                                   : fs::path(paths::join(root.native(), pattern));
        std::error_code error;
        fs::path canonical = fs::canonical(joined, error);
        add_ignore_path(matcher, error ? std::move(joined) : std::move(canonical));
    }
    if (!globs.empty()) {
        Result<glob::GlobSet> set = glob::GlobSet::build(globs);
        if (set) {
            matcher.globs = std::move(set).value();
        } else {
            platform::write_stderr("[corvane][warn] failed to build ignore globset: " + set.error().message + "\n");
        }
    }
    return matcher;
}

void add_ignore_path(IgnoreMatcher& matcher, fs::path path) {
    matcher.path_keys.insert(paths::normalize(path.native()));
    matcher.paths.push_back(std::move(path));
}

bool is_ignored_path(const IgnoreMatcher& matcher, const fs::path& path) {
    if (!matcher.path_keys.empty()) {
        // Normalised, the path and each ancestor differ by a last component.
        std::string key = paths::normalize(path.native());
        while (true) {
            if (matcher.path_keys.contains(key)) return true;
            const std::size_t slash = key.rfind('/');
            if (slash == std::string::npos || key == "/") break;
            key.resize(slash == 0 ? 1 : slash);
        }
    }
    return matcher.globs && matcher.globs->matches(paths::from_native(path));
}

struct GitIgnoreRepository {
    git_repository* repository = nullptr;
    git_index* index = nullptr;  // null without a readable index
    // Fills `index` when the index is read on a thread of its own, the only
    // one to use `repository` until it is done.
    std::future<git_index*> index_read;
    git_index* ready_index() {
        if (index_read.valid()) index = index_read.get();
        return index;
    }
    ~GitIgnoreRepository() {
        git_index_free(ready_index());
        git_repository_free(repository);
    }
};

namespace {

// Without a readable index every path counts as untracked.
git_index* read_index(git_repository* repository) {
    git_index* index = nullptr;
    if (git_repository_index(&index, repository) != 0) return nullptr;
    return index;
}

// The paths read ahead of libgit2's index, or null when they cannot be read
// or libgit2 would not compare them byte for byte.
std::shared_ptr<const TrackedPaths> read_tracked_ahead(git_repository* repository, bool ignore_case) {
    if (ignore_case) return nullptr;
    git_buf file = GIT_BUF_INIT;
    std::optional<TrackedPaths> paths;
    if (git_repository_item_path(&file, repository, GIT_REPOSITORY_ITEM_INDEX) == 0) {
        paths = read_git_index_paths(fs::path(file.ptr));
    }
    git_buf_dispose(&file);
    return paths ? std::make_shared<const TrackedPaths>(std::move(*paths)) : nullptr;
}

// Whether the index holds `relative` itself or, for a directory, anything
// below it: git never reports such a path as ignored.
bool is_tracked(GitIgnoreRepository& repository, const std::string& relative) {
    git_index* index = repository.ready_index();
    if (index == nullptr) return false;
    std::size_t position = 0;
    if (git_index_find(&position, index, relative.c_str()) == 0) return true;
    return git_index_find_prefix(&position, index, (relative + "/").c_str()) == 0;
}

// `path` relative to the work tree, canonical or as given; nullopt outside it.
std::optional<std::string_view> work_tree_relative(const GitIgnoreCheck& check, const fs::path& path) {
    std::optional<std::string_view> relative = paths::strip_prefix(path.native(), check.canonical_work_tree.native());
    if (!relative) relative = paths::strip_prefix(path.native(), check.work_tree.native());
    return relative;
}

// The rules' verdict on `relative` alone (its own last matching pattern,
// else its parent's), as libgit2 gives it; -1 when it cannot tell.
int rules_verdict(const GitIgnoreRepository& repository, const std::string& relative) {
    int ignored = 0;
    if (git_ignore_path_is_ignored(&ignored, repository.repository, relative.c_str()) != 0) return -1;
    return ignored;
}

// Whether a directory above the path is ignored: git then ignores the path
// whatever its own patterns say (a negation cannot re-include it).
bool below_ignored_directory(GitIgnoreCheck& check, std::string_view relative) {
    for (std::size_t slash = relative.find('/'); slash != std::string_view::npos;
         slash = relative.find('/', slash + 1)) {
        std::string directory(relative.substr(0, slash));
        auto known = check.directory_verdicts.find(directory);
        if (known == check.directory_verdicts.end()) {
            bool ignored = !is_tracked(*check.repository, directory) && rules_verdict(*check.repository, directory) == 1;
            known = check.directory_verdicts.emplace(std::move(directory), ignored).first;
        }
        if (known->second) return true;
    }
    return false;
}

// libgit2 opens ignore files with a blocking open(): a FIFO named
// .gitignore would stop the walk for ever. Below a directory whose .gitignore
// is no regular file (nor a directory, which libgit2 skips), git is not asked.
bool has_unreadable_ignore_file(GitIgnoreCheck& check, const std::string& directory) {
    auto known = check.unreadable_ignore_files.find(directory);
    if (known == check.unreadable_ignore_files.end()) {
        std::error_code error;
        fs::file_status status = fs::status(check.work_tree / directory / ".gitignore", error);
        bool unreadable = !error && !fs::is_regular_file(status) && !fs::is_directory(status);
        known = check.unreadable_ignore_files.emplace(directory, unreadable).first;
    }
    return known->second;
}

// Adds an ignore file's patterns to the name index. A missing file adds
// none; one that cannot be read as it lies (a link inside the work tree, an
// unreadable file) makes the index incomplete, and libgit2 then judges alone.
void index_ignore_file(GitIgnoreCheck& check, const fs::path& file, bool follow_links) {
    std::error_code error;
    const fs::file_status status = follow_links ? fs::status(file, error) : fs::symlink_status(file, error);
    if (error || status.type() == fs::file_type::not_found) {
        if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
            check.names_complete = false;
        }
        return;
    }
    if (fs::is_directory(status)) return;  // libgit2 passes over it too
    Result<std::string> text = fs::is_regular_file(status) ? read_file_bytes(file) : Error::custom(ErrorKind::Other, "");
    if (!text) {
        check.names_complete = false;
        return;
    }
    check.names.add_patterns(*text);
}

// The global ignore files libgit2 reads besides the work tree's own: the
// repository's info/exclude and the user's excludes file (configured, or the
// XDG default; both are read when both exist, which only widens the index).
void index_global_ignore_files(GitIgnoreCheck& check, git_repository* repository) {
    // libgit2's built-in rules.
    check.names.add_patterns(".\n..\n.git\n");
    git_buf info = GIT_BUF_INIT;
    if (git_repository_item_path(&info, repository, GIT_REPOSITORY_ITEM_INFO) == 0) {
        index_ignore_file(check, fs::path(info.ptr) / "exclude", true);
    }
    git_buf_dispose(&info);
    git_config* config = nullptr;
    if (git_repository_config_snapshot(&config, repository) != 0) {
        check.names_complete = false;
        return;
    }
    git_buf excludes = GIT_BUF_INIT;
    if (git_config_get_path(&excludes, config, "core.excludesfile") == 0) {
        index_ignore_file(check, fs::path(excludes.ptr), true);
    }
    git_buf_dispose(&excludes);
    git_config_free(config);
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        index_ignore_file(check, fs::path(xdg) / "git" / "ignore", true);
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        index_ignore_file(check, fs::path(home) / ".config" / "git" / "ignore", true);
    }
}

// Whether some pattern could match a component of `relative` (the path
// itself or a directory above it), once the .gitignore of every directory
// above it is in the index. When none could, git ignores nothing there.
bool some_pattern_may_apply(GitIgnoreCheck& check, std::string_view relative) {
    std::size_t start = 0;
    for (std::size_t slash = 0; check.names_complete; start = slash + 1) {
        const std::string directory(relative.substr(0, start == 0 ? 0 : start - 1));
        if (auto [entry, added] = check.indexed_directories.try_emplace(directory, true); added) {
            index_ignore_file(check, check.work_tree / directory / ".gitignore", false);
        }
        slash = relative.find('/', start);
        if (slash == std::string_view::npos) break;
    }
    if (!check.names_complete) return true;
    for (std::size_t from = 0;;) {
        const std::size_t slash = relative.find('/', from);
        if (check.names.may_match(relative.substr(from, slash - from))) return true;
        if (slash == std::string_view::npos) return false;
        from = slash + 1;
    }
}

bool under_unreadable_ignore_file(GitIgnoreCheck& check, std::string_view relative) {
    if (has_unreadable_ignore_file(check, "")) return true;
    for (std::size_t slash = relative.find('/'); slash != std::string_view::npos;
         slash = relative.find('/', slash + 1)) {
        if (has_unreadable_ignore_file(check, std::string(relative.substr(0, slash)))) return true;
    }
    return false;
}

}  // namespace

GitIgnoreCheck open_git_ignore_check(const fs::path& work_tree, IndexRead read) {
    GitIgnoreCheck check;
    check.work_tree = work_tree;
    std::error_code error;
    check.canonical_work_tree = fs::canonical(work_tree, error);
    if (error) check.canonical_work_tree = work_tree;
    snapshot::ensure_libgit2_initialised();
    auto repository = std::make_shared<GitIgnoreRepository>();
    // No discovery: the work tree is the repository's top, found by the caller.
    if (git_repository_open_ext(&repository->repository, work_tree.c_str(), GIT_REPOSITORY_OPEN_NO_SEARCH,
                                nullptr) != 0 ||
        git_repository_is_bare(repository->repository)) {
        return check;
    }
    int ignore_case = 0;
    git_config* config = nullptr;
    const bool configured = git_repository_config_snapshot(&config, repository->repository) == 0;
    if (configured) {
        if (git_config_get_bool(&ignore_case, config, "core.ignorecase") != 0) ignore_case = 0;
        git_config_free(config);
    }
    check.names = IgnoreNameIndex(ignore_case != 0);
    index_global_ignore_files(check, repository->repository);
    if (read == IndexRead::ahead && configured) {
        check.tracked_ahead = read_tracked_ahead(repository->repository, ignore_case != 0);
    }
    if (check.tracked_ahead) {
        // The last use of the repository on this thread.
        repository->index_read = std::async(std::launch::async, read_index, repository->repository);
    } else {
        repository->index = read_index(repository->repository);
    }
    check.repository = std::move(repository);
    return check;
}

bool tracked_ahead(const GitIgnoreCheck& check, const fs::path& path) {
    if (!check.tracked_ahead) return false;
    const std::optional<std::string_view> relative = work_tree_relative(check, path);
    return relative && !relative->empty() && check.tracked_ahead->holds_or_below(*relative);
}

bool confirm_tracked_ahead(GitIgnoreCheck& check) {
    if (!check.tracked_ahead) return true;
    git_index* index = check.repository->ready_index();
    const std::vector<std::string>& ahead = check.tracked_ahead->sorted();
    bool same = index == nullptr ? ahead.empty() : git_index_entrycount(index) == ahead.size();
    if (same && index != nullptr) {
        std::vector<std::string_view> held(ahead.size());
        for (std::size_t i = 0; i < held.size(); ++i) held[i] = git_index_get_byindex(index, i)->path;
        // libgit2 keeps its entries in byte order of their paths already.
        if (!std::is_sorted(held.begin(), held.end())) std::sort(held.begin(), held.end());
        same = std::equal(held.begin(), held.end(), ahead.begin(), ahead.end());
    }
    if (!same) check.tracked_ahead.reset();
    return same;
}

bool git_check_ignored(GitIgnoreCheck& check, const fs::path& path) {
    if (!check.repository || path.empty()) return false;
    const std::optional<std::string_view> relative = work_tree_relative(check, path);
    if (!relative || relative->empty()) return false;
    const std::string asked(*relative);
    if (is_tracked(*check.repository, asked)) return false;
    if (under_unreadable_ignore_file(check, asked)) return false;
    if (!some_pattern_may_apply(check, asked)) return false;
    if (below_ignored_directory(check, asked)) return true;
    return rules_verdict(*check.repository, asked) == 1;
}

}  // namespace corv::analyzer
