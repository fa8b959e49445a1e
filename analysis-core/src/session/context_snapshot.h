// The snapshot a context pack is built from: whether a loaded one still
// matches the repository (HEAD, files touched since, age), refreshing it by
// an automatic scan unless told not to; the newest snapshot file of a root;
// and the errors both pack builders report. Prints its notes on stderr; it
// renders no pack and decides no exit status.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "common/error/result.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/snapshot.h"

namespace corv::session {

struct TaskPackError {
    enum class Kind {
        NoSnapshotNoScanMode,
        StaleInCiMode,
        ScanFailed,
        IncrementalRescanFailed,
        PostScanLoadFailed,
        LatestSnapshotLoadFailed
    };
    Kind kind;
    std::string detail;    // the root, the scan or load error
    std::string current;   // StaleInCiMode: HEAD
    std::string snapshot;  // StaleInCiMode: the snapshot's commit
};

std::string render_task_pack_error(const TaskPackError& error);

template <class T>
using PackSnapshot = std::variant<T, TaskPackError>;

// CORV_CACHE_MAX_AGE in seconds ("h", "m", "s" suffix; bare numbers are
// hours); 86400 when unset or invalid.
std::uint64_t cache_max_age();
// 86400 -> "24h", 90 -> "90s", 120 -> "2m".
std::string format_max_age(std::uint64_t seconds);

// Seconds and nanoseconds since the epoch of an RFC 3339 timestamp.
std::optional<std::pair<std::int64_t, std::uint32_t>> parse_rfc3339(std::string_view text);

// Of the first 100 files a scan walk of `root` finds (`.corvane` and the
// cache left out), those modified after `generated_at`; 0 when it does not
// parse or the walk fails.
std::uint64_t files_changed_since_snapshot(const std::string& generated_at, const std::filesystem::path& root);

// The automatic scan of the context commands, with its timing lines.
Result<void> context_scan_timing_note(const std::filesystem::path& root, const std::vector<std::filesystem::path>& roots,
                                      bool fresh, const Rescan& rescan);

// The snapshot to use: the given one, or a rescan when HEAD moved, files
// changed or it is older than the maximum age (unless `no_scan`; with
// `fail_stale` a stale one is StaleInCiMode).
PackSnapshot<snapshot::Snapshot> check_context_snapshot_staleness(snapshot::Snapshot snapshot,
                                                                  const std::filesystem::path& root,
                                                                  const std::vector<std::filesystem::path>& roots,
                                                                  bool no_scan, bool fail_stale, const Rescan& rescan);

// The whole lookup of the pack builders: with `fresh` a full rescan;
// else the root's snapshot through the staleness check; when there is none,
// NoSnapshotNoScanMode under `no_scan`, else a first scan.
struct ContextSnapshotFlags {
    bool fresh = false;
    bool no_scan = false;
    bool fail_stale = false;
};
PackSnapshot<snapshot::Snapshot> obtain_context_snapshot(const std::filesystem::path& root,
                                                         const std::vector<std::filesystem::path>& roots,
                                                         const ContextSnapshotFlags& flags, const Rescan& rescan);

}  // namespace corv::session
