// The private copy of a repository's index that `git status` reads in place
// of the user's own. Questions run with `--no-optional-locks`, so git never
// writes back the stat data it refreshes: once the user's index is stale (a
// copied tree, a checkout by another tool, many files touched) every status
// would read and hash every file again. The copy lives in the project's
// cache bucket, named after the state of the user's index it was taken
// from (so a change there, such as a `git add`, takes a new copy), and is
// refreshed with `git update-index -q --refresh`, which rewrites only the
// copy. The user's index is never written.
#pragma once

#include <filesystem>
#include <optional>

namespace corv::snapshot {

// The copy for the repository of `directory`, refreshed against the work
// tree now; nothing when git should read the user's index itself (no
// repository or index yet, GIT_INDEX_FILE set by the user, a project never
// scanned and so without a cache bucket, no copy could be made).
std::optional<std::filesystem::path> refreshed_status_index(const std::filesystem::path& directory);

}  // namespace corv::snapshot
