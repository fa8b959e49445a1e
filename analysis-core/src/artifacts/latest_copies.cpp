#include "artifacts/latest_copies.h"

#include <sys/stat.h>
#include <unistd.h>

#include <system_error>

#include "common/paths/paths.h"
#include "reports/viewer_scripts.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kLatestDirName = "latest";

// Whether `path` is a directory, not a link, exactly as the creation below
// would make it: owned by this user, mode 0700.
bool is_private_directory(const fs::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & 07777) == 0700 &&
           info.st_uid == ::geteuid();
}

// Whatever sits at `path` goes, a directory with its contents; a link is
// removed, never followed. A directory the creation would make anew is only
// emptied: removing and making it again frees and allocates its storage,
// which waits on the disk. Failures leave it to the creation that follows.
void remove_entry(const fs::path& path) {
    std::error_code error;
    if (is_private_directory(path)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(path, error)) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
        return;
    }
    const fs::file_status status = fs::symlink_status(path, error);
    if (error) return;
    if (fs::is_directory(status)) fs::remove_all(path, error);
    else fs::remove(path, error);
}

}  // namespace

Result<void> refresh_latest_copies(const fs::path& root) {
    const std::optional<std::string> scan_id = snapshot::collect_git_info(root).scan_id;
    const fs::path bucket = snapshot::project_cache_dir(root);
    const fs::path scan_dir = snapshot::snapshot_dir(root, scan_id);
    const fs::path latest_dir = bucket / kLatestDirName;
    // A scan id that names no directory of its own has nothing to copy from;
    // one that names `latest` itself would have the refresh delete its source.
    if (scan_dir == bucket || scan_dir == latest_dir) return success();
    if (!fs_utils::exists_followed(scan_dir)) return success();

    const fs::path canonical_bucket = fs_utils::canonical_or_given(bucket);
    const fs::path canonical_scan_dir = fs_utils::canonical_or_given(scan_dir);
    if (!paths::starts_with(canonical_scan_dir.native(), canonical_bucket.native())) {
        return Error::custom(ErrorKind::InvalidInput,
                             "scan directory escapes cache base: " + paths::from_native(canonical_scan_dir));
    }
    remove_entry(latest_dir);
    if (Result<void> created = fs_utils::create_private_dirs(latest_dir); !created) return created;
    for (std::string_view name : kLatestArtifactNames) {
        if (Result<void> copied = copy_artifact_to_latest(canonical_scan_dir, bucket, latest_dir, name); !copied) {
            return copied;
        }
    }
    // Each copy of report.html loads its scripts from beside it.
    for (const reports::ViewerScript& script : reports::viewer_scripts()) {
        if (Result<void> copied = copy_artifact_to_latest(canonical_scan_dir, bucket, latest_dir, script.file_name);
            !copied) {
            return copied;
        }
    }
    return success();
}

Result<void> copy_artifact_to_latest(const fs::path& scan_dir, const fs::path& bucket, const fs::path& latest_dir,
                                     std::string_view name) {
    const fs::path source = scan_dir / name;
    if (!fs_utils::exists_followed(source)) return success();
    if (Result<void> copied = fs_utils::copy_file_within_root(scan_dir, source, bucket / name); !copied) return copied;
    return fs_utils::copy_file_within_root(scan_dir, source, latest_dir / name);
}

}  // namespace corv::analyzer
