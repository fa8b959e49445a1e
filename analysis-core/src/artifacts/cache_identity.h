// The identity of each project bucket of the snapshot cache, as the doctor
// lists it (project key, the recorded root, branch and commit, when the
// chosen snapshot was written, size on disk), and the purge of a bucket's
// snapshots. Reads only snapshot headers; never follows a symbolic link.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::cache_identity {

struct CachedProject {
    std::string project_id;                       // the bucket's directory name
    std::optional<std::string> canonical_root;    // first non-blank recorded root, trimmed
    std::optional<std::string> last_scan_branch;
    std::optional<std::string> last_scan_commit;
    std::optional<std::string> last_scan_mtime;   // of the chosen snapshot file, UTC, RFC 3339
    std::optional<std::uint64_t> cache_size_bytes;
};

// The buckets (only the one named `filter` when given), by project id in
// byte order. A bucket's chosen snapshot is the newest of `latest/` and the
// bucket level, or, with neither, of its scan-id directories. No projects
// directory gives an empty list; read failures are errors naming the path.
Result<std::vector<CachedProject>> list_cache_entries(const std::optional<std::string>& filter);

// Removes every snapshot the listing or a load can read from the bucket
// (bucket level, `latest/`, scan-id directories) with the reuse fence beside
// each, under the bucket's lock, then the directories that are left empty;
// nothing else. Missing files are no error.
Result<void> purge_cached_snapshot(std::string_view project_id);

}  // namespace corv::cache_identity
