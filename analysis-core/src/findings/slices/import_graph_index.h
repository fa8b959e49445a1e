// The import graph of a snapshot indexed for the slice and focus walks:
// forward and reverse neighbour lists keyed by stored path and, for a path
// with a known source extension, by its stem too; and the file a path or a
// stem names, the file a typed path names exactly, the edges leaving each
// file, and each file's direct importers. Built once per call (or once for
// the many slices of a pack); every text is a view into the snapshot, which
// must outlive the index.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "findings/dependents/direct_importers.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

using PathSet = std::unordered_set<std::string_view>;

// Marks a path and its stem visited (two files that differ only in a known
// source extension count as one); false when either already was.
bool mark_visited(PathSet& visited, std::string_view path);

class ImportGraphIndex {
public:
    explicit ImportGraphIndex(const snapshot::Snapshot& snapshot);

    // The list under `path`, then the list under its stem (when that differs);
    // duplicates stay.
    std::vector<std::string_view> importees(std::string_view path) const;
    std::vector<std::string_view> importers(std::string_view path) const;

    // The first file, in snapshot order, whose stored path or stem equals
    // `path`; null when none does.
    const snapshot::FileAnalysis* file(std::string_view path) const;
    // The first file whose stored path, normalized as a typed path is
    // (normalize_typed_path), equals `normalized`.
    const snapshot::FileAnalysis* typed_file(std::string_view normalized) const;
    // The positions in the snapshot's edge list of the edges whose `from`
    // equals `path`, in list order.
    std::span<const std::size_t> edges_from(std::string_view path) const;
    const DirectImporters& direct_importers() const { return *direct_; }

private:
    using Adjacency = std::unordered_map<std::string_view, std::vector<std::string_view>>;
    static std::vector<std::string_view> neighbours(const Adjacency& map, std::string_view path);

    const snapshot::Snapshot& snapshot_;
    Adjacency forward_;
    Adjacency reverse_;
    std::unordered_map<std::string_view, std::size_t> file_by_path_;
    std::unordered_map<std::string, std::size_t> file_by_typed_path_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> edges_from_;
    std::optional<DirectImporters> direct_;
};

}  // namespace corv::analyzer::findings
