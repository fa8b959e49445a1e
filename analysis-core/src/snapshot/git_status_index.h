// The private copy of a repository's index that `git status` reads in place
// of the user's own. Questions run with `--no-optional-locks`, so git never
// writes back the stat data it refreshes: once the user's index is stale (a
// copied tree, a checkout by another tool, many files touched) every status
// would read and hash every file again. The copy lives in the project's
// cache bucket, named after the state of the user's index it was taken
// from (so a change there, such as a `git add`, calls for a new copy), and
// is refreshed with `git update-index -q --refresh`, which rewrites only the
// copy. The user's index is never written.
#pragma once

#include <filesystem>
#include <optional>

namespace corv::snapshot {

// The copy for the repository of `directory` taken from the present state
// of the user's index, when the last save left one; nothing when git
// should read the user's index itself (no repository or index yet,
// GIT_INDEX_FILE set by the user, no copy for this state). Writes nothing:
// a query of a fresh snapshot leaves the cache as it is.
std::optional<std::filesystem::path> status_index_copy(const std::filesystem::path& directory);

// Takes (or refreshes) that copy against the work tree now, into the
// project's cache bucket, and removes the copies of earlier states; a
// failure only leaves git to read the user's index. The save of a snapshot
// calls it, so its queries find a copy as fresh as the scan.
void refresh_status_index_copy(const std::filesystem::path& directory);

// Removes every copy kept in the project's cache `bucket` (a purge of the
// project's snapshots takes them along).
void remove_status_index_copies(const std::filesystem::path& bucket);

}  // namespace corv::snapshot
