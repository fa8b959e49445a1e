// The structural test-coverage report of a snapshot: which production
// exports and which command handlers test files import, by the file
// records' own test markers, and the share of production exports some test
// imports. Pure; runs no tests. The gap list is coverage_gaps.h.
#pragma once

#include "findings/coverage/coverage_records.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

TestCoverageReport build_test_coverage_report(const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
