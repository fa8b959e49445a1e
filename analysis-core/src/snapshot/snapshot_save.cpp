#include "snapshot/snapshot_save.h"

#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/json_writer.h"
#include "snapshot/reuse_fence.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

Result<void> save_snapshot(const Snapshot& snapshot, const fs::path& root) {
    auto lock = lock_project_cache(root);
    if (!lock) return lock.take_error();

    // One scan id for the document and its fence, so the fence always sits
    // beside the snapshot it describes.
    const fs::path directory = snapshot_dir(root, collect_git_info(root).scan_id);
    if (auto made = fs_utils::create_private_dirs(directory); !made) return made;

    auto document = write_snapshot_json(snapshot);
    if (!document) return Error::custom(ErrorKind::InvalidData, document.error().message);
    if (auto written = fs_utils::write_file_atomic(directory / snapshot_file_name, *document); !written) return written;

    // A missing or stale fence only makes the next reuse check say no.
    (void)write_reuse_fence(snapshot, root, directory);
    return success();
}

}  // namespace corv::snapshot
