// Walking, sizing and removing the directory trees that the maintenance
// commands clean up: nested `.corvane` artifact directories, the per-branch
// snapshot directories inside them, and cache buckets. Nothing here follows
// a symbolic link, so a walk never leaves the tree it started in and a
// removal only ever deletes a real directory and what is inside it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <utility>
#include <vector>

#include "common/error/result.h"

namespace corv::artifact_walk {

// Appends every `.corvane` directory below `dir` (not `dir/.corvane`
// itself), depth first in listing order, parents before descendants. Skips
// names that are not UTF-8 and never enters ".git", "dist", ".venv",
// "build", "target", ".corvane" or "node_modules". Unreadable directories
// are left out silently.
void collect_artifact_dirs(const std::filesystem::path& dir, std::vector<std::filesystem::path>& found);

// Sums the sizes of regular files, each file once: the cache hard-links a
// scan's artifacts into its `latest` copy, so a second name of a file seen
// already adds nothing (as `du` counts). Links are not followed; a file that
// cannot be examined counts nothing; the sum saturates at the largest value.
class FileSizeTally {
public:
    void add(const std::filesystem::path& file);
    std::uint64_t total() const { return total_; }

private:
    std::uint64_t total_ = 0;
    std::set<std::pair<std::uint64_t, std::uint64_t>> linked_;  // (device, inode) of files with several names
};

// The total size of the regular files below `dir`, at any depth, as the
// tally counts them.
std::uint64_t directory_size(const std::filesystem::path& dir);

// One per-branch snapshot directory: a directory holding a regular file
// named "snapshot.json".
struct SnapshotDir {
    std::filesystem::path path;
    // Modification time of its snapshot.json; the epoch when unreadable.
    std::filesystem::file_time_type modified{};
    std::uint64_t size_bytes = 0;
};

// The snapshot directories directly inside `artifact_dir`, in listing order;
// empty when it cannot be read.
std::vector<SnapshotDir> list_snapshot_dirs(const std::filesystem::path& artifact_dir);

// Newest snapshot.json first; equal times keep their order.
void sort_newest_first(std::vector<SnapshotDir>& dirs);

// Removes the real directory `dir` with everything inside it. A symbolic
// link (at `dir` or anywhere below) is never followed: links inside are
// removed as links, and a link at `dir` is refused (NotADirectory). Stops
// at the first entry it cannot remove.
Result<void> remove_directory_tree(const std::filesystem::path& dir);

}  // namespace corv::artifact_walk
