/*
 * Decides from the path's text, without looking at the file, whether a change is worth a rescan: a
 * git gate first, then the exclude and include substrings.
 */
#include "language-server/src/watcher/change_relevance.h"

#include <algorithm>
#include <string_view>

#include "common/paths/paths.h"

namespace corv::lsp::watcher {

namespace {

// A git-internal path that records a commit or a branch switch.
bool moves_head(std::string_view below_git) {
    if (below_git == "HEAD") return true;
    constexpr std::string_view heads = "refs/heads/";
    if (!below_git.starts_with(heads)) return false;
    const std::string_view branch = below_git.substr(heads.size());
    // `refs/heads/main` counts; `refs/heads/main.lock`, git's temporary file, and nested names
    // such as `refs/heads/feature/x` do not.
    return !branch.empty() && branch.find('/') == std::string_view::npos && !branch.ends_with(".lock");
}

bool contains_any(const std::string& text, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return text.find(pattern) != std::string::npos; });
}

}  // namespace

bool is_relevant_change(const ChangeFilter& filter, const std::filesystem::path& path) {
    if (const auto below_git = paths::strip_prefix(path.native(), (filter.root / ".git").native())) {
        if (!moves_head(*below_git)) return false;
    }
    const std::string text = paths::from_native(path);
    // Git paths that passed the gate are tested too, and the text includes the root: an exclude of
    // `build` rejects everything under `/home/build/app`.
    if (contains_any(text, filter.exclude_patterns)) return false;
    return filter.include_patterns.empty() || contains_any(text, filter.include_patterns);
}

}  // namespace corv::lsp::watcher
