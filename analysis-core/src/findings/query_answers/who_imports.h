// `who-imports`: the files that import a file, a directory (its index files)
// or the declarers of a symbol, following re-exporting barrels to their own
// importers. The importers come from an index of the graph's edges by the
// last one and the last two path components of their targets, built once and
// shared by many queries (the context pack asks once per target file).
#pragma once

#include <cstddef>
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

    const snapshot::Snapshot& snapshot() const { return *snapshot_; }

private:
    const snapshot::Snapshot* snapshot_;
    std::vector<std::string> stems_;  // per edge; the keys below view them
    // Both sides of a match end with the same components: the last one for a
    // one-component stem, the last two for a longer one ("index.ts" alone
    // would name every barrel).
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_name_;
    std::unordered_map<std::string_view, std::vector<std::size_t>> by_parent_and_name_;
};

// Importers sorted by file, one entry each ("imports via <label>" of the
// first edge found); barrels re-exporting the target are followed, never
// listed. The target is kept as given. Never fails.
QueryResult resolve_query_target(const ImporterIndex& index, std::string_view target);
QueryResult resolve_query_target(const snapshot::Snapshot& snapshot, std::string_view target);

}  // namespace corv::analyzer::findings
