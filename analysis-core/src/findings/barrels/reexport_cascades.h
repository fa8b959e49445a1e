// Re-export cascades: a file re-exports from a file that itself re-exports,
// so a name passes through two re-exports or more on its way to its user.
// The one definition the scan, the rebuild of a scan from a snapshot, the
// findings and the servers' health score share. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

using ReexportCascade = std::pair<std::string, std::string>;  // (re-exporting file, re-exporting target)

// For each of the `members` (indexes into `files`) in order and each of its
// re-exports in order whose resolved target is a member that re-exports too.
std::vector<ReexportCascade> find_reexport_cascades(const std::vector<snapshot::FileAnalysis>& files,
                                                    const std::vector<std::size_t>& members);

// Every file of `files` a member.
std::vector<ReexportCascade> find_reexport_cascades(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer::findings
