// The health counts of a loaded snapshot, found from its records alone with
// the findings payload's finders and default settings: what a server weighs
// when no scan result is at hand, so its score is the payload's. Reads the
// roots' ignore files; nothing else leaves memory.
#pragma once

#include "findings/health/health_score.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

HealthCounts snapshot_health_counts(const snapshot::Snapshot& snapshot);

}  // namespace corv::analyzer::findings
