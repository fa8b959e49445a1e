/*
 * Maps a project root to its places in the per-user cache and takes the lock that guards them. The
 * project key ties the two halves together: it names both the bucket under projects and the lock
 * file under locks, so two spellings of a root with one canonical form meet in the same bucket and
 * on the same lock. The functions that take an exclusive hold also create the lock directory; the
 * one for readers does not.
 */
#include "snapshot/cache_layout.h"

#include <fcntl.h>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "common/paths/paths.h"
#include "snapshot/git_facts.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kProjectKeyLength = 16;
constexpr std::string_view kLegacyDirName = ".corvane";

std::optional<std::string> current_scan_id(const fs::path& root) { return collect_git_info(root).scan_id; }

}  // namespace

bool is_plain_name(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

std::string project_key(const fs::path& root) {
    const std::string text = paths::from_native(fs_utils::canonical_or_given(root));
    // The digest's 32 bytes give 64 hex digits, of which the first 16 stay.
    return hash::encode_hex(hash::digest_bytes(hash::sha256(text))).substr(0, kProjectKeyLength);
}

fs::path project_cache_dir(const fs::path& root) {
    // Always under the cache base: a bucket inside the project would be
    // scanned as part of it.
    return fs_utils::cache_base_dir() / "projects" / project_key(root);
}

fs::path snapshot_dir(const fs::path& root, const std::optional<std::string>& scan_id) {
    fs::path bucket = project_cache_dir(root);
    // Falling back to the bucket keeps an unusable scan id from adding levels or climbing out:
    // "a/b" yields the bucket itself, "main@1f" yields bucket/main@1f.
    if (scan_id && is_plain_name(*scan_id)) bucket /= *scan_id;
    return bucket;
}

fs::path snapshot_path(const fs::path& root) { return snapshot_dir(root, current_scan_id(root)) / snapshot_file_name; }

std::vector<fs::path> cached_snapshot_path(const fs::path& root) {
    const fs::path bucket = project_cache_dir(root);
    std::vector<fs::path> candidates;
    if (auto scan_id = current_scan_id(root); scan_id && is_plain_name(*scan_id)) {
        candidates.push_back(bucket / *scan_id / snapshot_file_name);
    }
    // The bucket's own snapshot follows as the second choice, so the list is never empty; without
    // a usable scan id it is the only entry.
    candidates.push_back(bucket / snapshot_file_name);
    return candidates;
}

std::vector<fs::path> legacy_snapshot_path(const fs::path& root) {
    const fs::path legacy_dir = root / kLegacyDirName;
    std::vector<fs::path> candidates;
    if (auto scan_id = current_scan_id(root); scan_id && is_plain_name(*scan_id)) {
        candidates.push_back(legacy_dir / *scan_id / snapshot_file_name);
    }
    candidates.push_back(legacy_dir / snapshot_file_name);
    return candidates;
}

fs::path project_lock_path(const fs::path& root) {
    return fs_utils::cache_base_dir() / "locks" / (project_key(root) + ".lock");
}

Result<ProjectCacheLock> lock_project_cache(const fs::path& root) {
    const fs::path lock_path = project_lock_path(root);
    if (auto made = fs_utils::create_private_dirs(lock_path.parent_path()); !made) return made.take_error();
    auto fd = platform::open_lock_file(lock_path.native());
    if (!fd) return fd.take_error();
    // The lock works on a descriptor it is only lent, so both are moved together into the returned
    // hold.
    auto lock = platform::FileLock::acquire(fd->get(), platform::LockMode::Exclusive);
    if (!lock) return lock.take_error();
    return ProjectCacheLock(std::move(fd).value(), std::move(lock).value());
}

std::optional<ProjectCacheLock> hold_project_cache_for_reading(const fs::path& root) {
    const fs::path lock_path = project_lock_path(root);
    // Without O_CREAT a missing file fails here, and O_NOFOLLOW makes a symbolic link at this name
    // fail too; both give nullopt.
    platform::UniqueFd fd(::open(lock_path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) return std::nullopt;
    auto lock = platform::FileLock::acquire(fd.get(), platform::LockMode::Shared);
    if (!lock) return std::nullopt;
    return ProjectCacheLock(std::move(fd), std::move(lock).value());
}

Result<std::optional<ProjectCacheLock>> try_lock_bucket(std::string_view bucket_name) {
    // The name becomes part of a path, and a "/" in it could lead out of the locks directory.
    if (!is_plain_name(bucket_name)) return Error::custom(ErrorKind::InvalidInput, "not a bucket name");
    const fs::path lock_path = fs_utils::cache_base_dir() / "locks" / (std::string(bucket_name) + ".lock");
    if (auto made = fs_utils::create_private_dirs(lock_path.parent_path()); !made) return made.take_error();
    auto fd = platform::open_lock_file(lock_path.native());
    if (!fd) return fd.take_error();
    auto lock = platform::FileLock::try_acquire(fd->get(), platform::LockMode::Exclusive);
    if (!lock) {
        // A lock held elsewhere is a normal answer, a successful result with an empty optional;
        // other failures come back as errors.
        if (lock.error().kind == ErrorKind::WouldBlock) return std::optional<ProjectCacheLock>();
        return lock.take_error();
    }
    return std::optional<ProjectCacheLock>(ProjectCacheLock(std::move(fd).value(), std::move(lock).value()));
}

void unlock_project_cache(ProjectCacheLock lock) {
    // Dropping the handle releases the lock, then closes its file.
    (void)lock;
}

}  // namespace corv::snapshot
