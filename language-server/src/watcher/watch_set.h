// Which directories of a workspace the server watches: those the scan's
// walk enters (not ".git", "node_modules" and the other always-excluded
// names, not the hidden names the walk skips, not ".corvane", not the
// snapshot cache when it lies inside the root), plus `<root>/.git` and
// `<root>/.git/refs/heads` without their subdirectories, so that a commit or
// a branch switch is seen. Watching the whole tree would exhaust the user's
// inotify watches on a repository with dependencies checked out.
#pragma once

#include <filesystem>
#include <optional>

#include "common/error/result.h"
#include "platform/fs_watch.h"

namespace corv::lsp::watcher {

// Whether `dir`, a directory below `root` (spelled from it), is watched;
// `cache_dir` is the snapshot cache's base directory when it lies inside the
// root. Nothing below `<root>/.git` is.
bool is_watched_directory(const std::filesystem::path& dir, const std::filesystem::path& root,
                          const std::optional<std::filesystem::path>& cache_dir);

// The filter a watch of the workspace at `root` is created with.
platform::FsWatch::DirectoryFilter workspace_directory_filter(const std::filesystem::path& root);

// Watches the workspace. Fails only when the root itself cannot be watched
// (ENOSPC: the user's watch limit); a directory that cannot be watched is
// counted by the watch (`take_unwatched_count`). Walks the tree: blocking.
Result<void> watch_workspace(platform::FsWatch& watch, const std::filesystem::path& root);

}  // namespace corv::lsp::watcher
