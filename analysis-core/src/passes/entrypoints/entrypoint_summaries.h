// The entry points the language analysers found in code, one summary per
// file that declares any.
#pragma once

#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer {

// (path, a copy of the file's `entry_points`) per file whose list is not
// empty, sorted by path bytes (stable).
std::vector<snapshot::EntrypointSummary> collect_entrypoint_summaries(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
