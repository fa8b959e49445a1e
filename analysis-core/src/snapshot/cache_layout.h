// Where a project's snapshots live in the per-user cache, and the per-project
// lock that serialises every load and save of them across processes. The
// bucket of a project is named by a key derived from its canonical root;
// inside it each scan id (branch@commit) has its own directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "platform/file_lock.h"
#include "platform/unique_fd.h"

namespace corv::snapshot {

inline constexpr std::string_view snapshot_file_name = "snapshot.json";

// The first 16 lower-case hex digits of the SHA-256 of the canonical root's
// text (the root as given when it cannot be canonicalised).
std::string project_key(const std::filesystem::path& root);

// The project's bucket: <cache base>/projects/<key> (a relative
// CORV_CACHE_DIR is anchored by the cache base, never by the root). Creates
// nothing.
std::filesystem::path project_cache_dir(const std::filesystem::path& root);

// Whether a scan id can be one directory level: not "", "." or "..", and
// without "/" or NUL.
bool is_plain_name(std::string_view name);

// The directory of the snapshot taken under `scan_id`: the bucket, plus the
// scan id as one level when there is one. A scan id that is not a plain
// directory name counts as none.
std::filesystem::path snapshot_dir(const std::filesystem::path& root, const std::optional<std::string>& scan_id);

// Each of these asks git for the root's current scan id.
// Where a snapshot of the current state is written and expected.
std::filesystem::path snapshot_path(const std::filesystem::path& root);
// Cache candidates, the scan-id one first.
std::vector<std::filesystem::path> cached_snapshot_path(const std::filesystem::path& root);
// Legacy candidates inside the repository's .corvane, the scan-id one first;
// joined onto the root as given.
std::vector<std::filesystem::path> legacy_snapshot_path(const std::filesystem::path& root);

// <cache base>/locks/<project key>.lock.
std::filesystem::path project_lock_path(const std::filesystem::path& root);

// A hold on a project's lock file; released when it goes away.
class ProjectCacheLock {
public:
    ProjectCacheLock(platform::UniqueFd fd, platform::FileLock lock) : fd_(std::move(fd)), lock_(std::move(lock)) {}

private:
    platform::UniqueFd fd_;    // declared first: closed after the lock is released
    platform::FileLock lock_;
};

// Blocks until this process holds the project's lock (no time-out; the lock
// is not re-entrant). The lock directory is created (mode 0700) on demand.
Result<ProjectCacheLock> lock_project_cache(const std::filesystem::path& root);

// A shared hold for readers: waits while a writer holds the lock. Nothing
// (and no wait) when the lock file is missing or cannot be opened for
// reading; it is never created, so a read-only cache still serves reads.
std::optional<ProjectCacheLock> hold_project_cache_for_reading(const std::filesystem::path& root);

// The lock of the bucket named `bucket_name` (a project key) without
// waiting: nothing when another process holds it. The lock directory is
// created on demand.
Result<std::optional<ProjectCacheLock>> try_lock_bucket(std::string_view bucket_name);

// Releases the lock and closes its file now rather than at scope end.
void unlock_project_cache(ProjectCacheLock lock);

}  // namespace corv::snapshot
