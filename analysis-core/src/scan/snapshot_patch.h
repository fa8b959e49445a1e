// Patching a loaded snapshot for a few changed paths instead of scanning
// again: the files of the batch are analysed as a scan analyses them, and
// only when every one of them was analysed is the patch applied (records
// replaced, added in walk order, or removed, a vanished directory taking
// every record below it; the records of other files whose open imports may
// name an added or deleted file resolved again; the edges and the export
// index rebuilt from the records). Cross-file facts a scan derives later
// (barrels, command and event bridges, semantic facts) are left as they
// were until the next full scan. Metadata and git facts are the caller's.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "scan/scan_config.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

struct PatchCounts {
    std::size_t updated = 0;
    std::size_t added = 0;
    std::size_t deleted = 0;
};

// `roots`: the scan's roots; `changed`: absolute paths as delivered (files,
// or vanished files and directories; a path outside every root is passed
// over). A binary or undecodable file is passed over. Any other failure to
// analyse a file is "Failed to analyze <path>: <error>" and leaves
// `snapshot` untouched.
Result<PatchCounts> patch_snapshot(snapshot::Snapshot& snapshot, const std::vector<std::filesystem::path>& changed,
                                   const std::vector<std::string>& roots, const ScanConfig& config);

// Where a delivered path stands: the first root (canonical) that holds it
// and its record path there; nothing outside every root. A path that is gone
// is placed by its canonical parent.
struct ChangedPath {
    std::size_t root = 0;
    std::filesystem::path canonical;
    std::string record_path;
};
std::optional<ChangedPath> locate_changed_path(const std::filesystem::path& delivered,
                                               const std::vector<std::filesystem::path>& canonical_roots);

// Whether the snapshot holds a record at `record_path` or below it.
bool has_records_at_or_below(const snapshot::Snapshot& snapshot, std::string_view record_path);

// The order of a root's files in its walk: component by component, by
// lower-cased name.
bool walk_order_less(std::string_view a, std::string_view b);

}  // namespace corv::analyzer
