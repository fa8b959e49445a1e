// The sub-projects below a workspace root: a breadth-first walk to a
// bounded depth (1 to 8) that lists every directory whose snapshot the
// cache holds (`project_cache_dir(dir)/snapshot.json`), or that still has
// the legacy `<dir>/.corvane/snapshot.json`. Build and dependency trees are
// not entered, the root is never listed, and nothing is logged: a failure
// only shortens the list. Blocking: run it on the blocking pool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace corv::lsp::snapshot_state {

// Canonical paths (as found when that fails), in path order, no duplicates.
std::vector<std::filesystem::path> discover_sub_workspaces(const std::filesystem::path& root, std::uint64_t max_depth);

}  // namespace corv::lsp::snapshot_state
