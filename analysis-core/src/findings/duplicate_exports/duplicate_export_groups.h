// The duplicate exports of a snapshot's root, ranked from its file records
// alone: what the rebuild of a scan from a snapshot, the findings and the
// servers' health score read, so each ranks the same groups. Pure.
#pragma once

#include <cstddef>
#include <vector>

#include "reports/model/duplicate_records.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// The names that several of the `members` (indexes into `files`) export,
// re-exports left out, ranked by `rank_duplicates` (file order within a
// name); lines are read from `files`.
std::vector<reports::RankedDup> rank_duplicate_exports(const std::vector<snapshot::FileAnalysis>& files,
                                                       const std::vector<std::size_t>& members);

}  // namespace corv::analyzer::findings
