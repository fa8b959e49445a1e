// The reuse fence beside each saved snapshot (`snapshot.reuse-fence`): one
// digest over the content of every snapshot file plus each file's state at
// the save. A later command asks whether the work tree still holds that
// content, so that a snapshot out of step with git can be reused without a
// rescan. Nothing here prints or takes a lock.
#pragma once

#include <filesystem>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "common/hash/sha256.h"
#include "snapshot/git_state.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

inline constexpr std::string_view reuse_fence_file_name = "snapshot.reuse-fence";

// "present:<sha256 hex>" for a file of the snapshot, "missing" when it does
// not exist; any other read error (a path leaving the root included) is returned.
Result<std::string> hash_fence_file(const std::filesystem::path& root, std::string_view stored_path);

// Appends one framed field (u64 LE name length, name, u64 LE value length, value).
void feed_fence_field(hash::Sha256Hasher& hasher, std::string_view name, std::string_view value);

// "sha256:corvane-reuse-fence-v1:<hex>" over the snapshot's schema version
// and every file's content, by path order.
Result<std::string> compute_reuse_fence_digest(const Snapshot& snapshot, const std::filesystem::path& root);

// What the fence needs of a snapshot, copied out so that the fence can be
// rendered while the snapshot itself moves on: each file's path, size and
// time, by path (byte order, a repeated path kept in scan order).
struct FenceFile {
    std::string path;
    std::uint64_t size = 0;
    std::uint64_t mtime = 0;
};
struct FenceInput {
    std::string schema_version;
    std::vector<FenceFile> files;
};
FenceInput fence_input(const Snapshot& snapshot);

// The text of the fence for `snapshot_directory`, the directory that holds
// the snapshot it belongs to. A file unmodified (by size and time) since well
// before the fence there was written keeps the digest that fence recorded;
// every other file is read and hashed.
Result<std::string> render_reuse_fence(const FenceInput& input, const std::filesystem::path& root,
                                       const std::filesystem::path& snapshot_directory);

// Writes a rendered fence into `snapshot_directory` (created when missing).
Result<void> write_rendered_reuse_fence(const std::filesystem::path& snapshot_directory, std::string_view text);

// Renders and writes the fence.
Result<void> write_reuse_fence(const Snapshot& snapshot, const std::filesystem::path& root,
                               const std::filesystem::path& snapshot_directory);

// The fence of `snapshot`, which lies beside the snapshot.json it was saved
// with: in the scan-id directory the snapshot records (also when the snapshot
// was loaded from the bucket's latest copy after a commit), else beside
// `snapshot_path`.
std::filesystem::path reuse_fence_path(const Snapshot& snapshot, const std::filesystem::path& root);
std::filesystem::path reuse_fence_path(const SnapshotMetadata& metadata, const std::filesystem::path& root);

// Before an incremental scan reuses previous records by their size and
// time, drops the time (0: unknown, so the file is analysed again) of every
// record whose content the fence beside their snapshot does not vouch for:
// the fence must hold the file's digest, and the file must be unmodified
// since well before the fence was written or hash to that digest now. No
// fence (a snapshot this build did not save, say) vouches for nothing. Only
// a snapshot whose one root is `root` is checked: the fence names files by
// their path from it.
void unstamp_records_unvouched_by_fence(SnapshotRecords& records, const std::filesystem::path& root);

// Whether the scan would take a file that the snapshot does not hold, by its
// path relative to the root. The fence does not know the scan's rules; its
// caller does.
using WouldScanFile = std::function<bool(std::string_view relative_path)>;

// Whether the work tree still holds the content the snapshot was built from:
// the files git reports changed (in the work tree by `status`, the entries
// `git_status_entries` gave for `root`, which the caller has read already
// for its own dirty check; and between the snapshot's commit and HEAD when
// they differ) are compared with the fence,
// and a new file the scan would analyse is a change; when git cannot answer
// (not found, failed, timed out, the commit unknown), the whole digest is
// compared, a file unmodified (by size and time) since well before the fence
// was written keeping the digest the fence recorded. No fence is "false"; an
// unreadable fence or file is an error.
Result<bool> check_reuse_fence(const Snapshot& snapshot, const std::filesystem::path& root,
                               const WouldScanFile& would_scan,
                               const std::optional<std::vector<GitStatusEntry>>& status);

}  // namespace corv::snapshot
