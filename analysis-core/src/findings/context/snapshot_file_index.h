// The snapshot file index of a context pack, built once per pack: the
// distinct importing files of every path (every snapshot path, 0 unless
// imported, and every edge end, both ends relative to the roots) and the
// record of each snapshot path. It refers to the snapshot's own texts, so
// it lives no longer than the snapshot.
#pragma once

#include <cstdint>
#include <forward_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/text/text_numbers.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

class SnapshotFileIndex {
public:
    SnapshotFileIndex() = default;  // knows no path
    explicit SnapshotFileIndex(const snapshot::Snapshot& snapshot);
    SnapshotFileIndex(SnapshotFileIndex&&) = default;
    SnapshotFileIndex& operator=(SnapshotFileIndex&&) = default;

    bool contains(std::string_view path) const { return numbers_.find(path).has_value(); }
    // Distinct importing files; 0 for a path the index lacks.
    std::uint64_t importers(std::string_view path) const;
    // The first snapshot record (in scan order) whose path is exactly `path`.
    const snapshot::FileAnalysis* record(std::string_view path) const;
    // Every path with at least one importer, with its count, in no order.
    std::vector<std::pair<std::string_view, std::uint64_t>> imported_paths() const;

private:
    std::forward_list<std::string> rewritten_;  // edge ends relativising changed
    text::TextNumbers numbers_;
    std::vector<std::uint64_t> counts_;
    std::vector<const snapshot::FileAnalysis*> records_;  // by number, for snapshot paths
};

SnapshotFileIndex snapshot_file_index(const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
