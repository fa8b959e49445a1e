// `who-imports`: the files that import a file, a directory (its index files)
// or the declarers of a symbol, following re-exporting barrels to their own
// importers. The importers come from an index of the graph's edges by the
// last one and the last two path components of their targets, built once and
// shared by many queries (the context pack asks once per target file).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "findings/query_answers/query_result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// At most this many distinct targets are followed per query, which bounds
// barrel chains and symbols declared in many files.
inline constexpr std::size_t kWhoImportsTargetCap = 51;

class ImporterIndex {
public:
    explicit ImporterIndex(const snapshot::Snapshot& snapshot);

    // Edges (in graph order) whose target, without leading "./" and trailing
    // "/", equals `stem` or ends with "/" + `stem`.
    std::vector<std::size_t> edges_to(std::string_view stem) const;

    // The edges naming a re-exporting file (and, for an index file, its
    // folder), kept for later queries: a folder barrel is followed again
    // from every file it re-exports. `barrel` is a snapshot edge's text.
    const std::vector<std::size_t>& barrel_edges(std::string_view barrel) const;

    const snapshot::Snapshot& snapshot() const { return *snapshot_; }

    // The importing file of an edge as a number: equal files, equal numbers,
    // ordered as the files' texts; all below `file_count()`.
    std::uint32_t file_rank(std::size_t edge) const { return file_rank_[edge]; }
    std::uint32_t file_count() const { return file_count_; }

private:
    const snapshot::Snapshot* snapshot_;
    std::vector<std::uint32_t> file_rank_;
    std::uint32_t file_count_ = 0;
    std::vector<std::string_view> stems_;  // per edge, within its target text
    // Both sides of a match end with the same components: the last one for a
    // one-component stem, the last two for a longer one ("index.ts" alone
    // would name every barrel). Packs ask for paths, so the first map is
    // built only when a bare name is asked for.
    const std::unordered_map<std::string_view, std::vector<std::size_t>>& by_name() const;
    mutable std::unordered_map<std::string_view, std::vector<std::size_t>> by_name_;
    mutable bool by_name_built_ = false;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_parent_and_name_;
    mutable std::unordered_map<std::string_view, std::vector<std::size_t>> barrels_;
};

// Importers sorted by file, one entry each ("imports via <label>" of the
// first edge found); barrels re-exporting the target are followed, never
// listed. The target is kept as given. Never fails.
QueryResult resolve_query_target(const ImporterIndex& index, std::string_view target);
// The same answer as the edges of the snapshot it came from (the first edge
// of each importing file, by file), for callers that filter it further.
std::vector<std::size_t> importer_edges(const ImporterIndex& index, std::string_view target);
QueryResult resolve_query_target(const snapshot::Snapshot& snapshot, std::string_view target);

}  // namespace corv::analyzer::findings
