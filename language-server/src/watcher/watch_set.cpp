#include "language-server/src/watcher/watch_set.h"

#include <system_error>

#include "common/paths/paths.h"
#include "discover/walk.h"
#include "support/fs_utils.h"

namespace corv::lsp::watcher {

namespace fs = std::filesystem;

namespace {

// The cache base spelled under the root as the watch spells paths, when
// it lies inside the root: the only place whose changes a rescan makes
// itself, for ever.
std::optional<fs::path> cache_inside(const fs::path& root) {
    const fs::path canonical_root = fs_utils::canonical_or_given(root);
    const fs::path cache = fs_utils::canonical_or_given(fs::absolute(fs_utils::cache_base_dir()));
    const auto below = paths::strip_prefix(cache.native(), canonical_root.native());
    if (!below || below->empty()) return std::nullopt;
    return root / fs::path(std::string(*below));
}

bool is_plain_directory(const fs::path& path) {
    std::error_code ignored;
    return fs::is_directory(fs::symlink_status(path, ignored));
}

}  // namespace

bool is_watched_directory(const fs::path& dir, const fs::path& root, const std::optional<fs::path>& cache_dir) {
    if (paths::strip_prefix(dir.native(), (root / ".git").native())) return false;
    const std::string name = dir.filename().native();
    if (name == ".corvane" || analyzer::is_always_excluded_entry(dir)) return false;
    if (name.starts_with('.') && !analyzer::is_allowed_hidden_name(name)) return false;
    return !cache_dir || dir != *cache_dir;
}

platform::FsWatch::DirectoryFilter workspace_directory_filter(const fs::path& root) {
    return [root, cache_dir = cache_inside(root)](const fs::path& dir) { return is_watched_directory(dir, root, cache_dir); };
}

Result<void> watch_workspace(platform::FsWatch& watch, const fs::path& root) {
    if (auto added = watch.add_tree(root); !added) return added;
    // Their subdirectories are refused by the filter.
    for (const fs::path& git_dir : {root / ".git", root / ".git" / "refs" / "heads"}) {
        if (is_plain_directory(git_dir)) (void)watch.add_tree(git_dir);
    }
    return success();
}

}  // namespace corv::lsp::watcher
