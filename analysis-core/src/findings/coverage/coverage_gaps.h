// The structural test-coverage gaps of a snapshot: called command handlers
// and emitted events that no test file names, names that several production
// files import and no test does, and names tests use that production never
// calls or emits. Sorted by severity, then target. Pure; runs no tests and
// reads no coverage data. The report of tested exports is
// test_coverage_report.h.
#pragma once

#include <vector>

#include "findings/coverage/coverage_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

std::vector<CoverageGap> find_coverage_gaps(const snapshot::Snapshot& snapshot);
// The same over `files` in place of the snapshot's own (its bridges are read).
std::vector<CoverageGap> find_coverage_gaps(const std::vector<snapshot::FileAnalysis>& files,
                                            const snapshot::Snapshot& bridges);

}  // namespace corv::analyzer::findings
