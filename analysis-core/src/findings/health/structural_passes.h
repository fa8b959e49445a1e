// The structural passes that `repo-view` and the MCP `follow` share, run over one
// snapshot exactly as `corv dead --confidence high` and `corv twins` run
// them: the snapshot's recorded roots for the exemptions that read files,
// and the project's frameworks for the twins' route conventions.
#pragma once

#include <filesystem>
#include <vector>

#include "findings/dead_exports/dead_export.h"
#include "findings/twins/exact_twins.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

std::vector<DeadExport> high_confidence_dead_exports(const snapshot::Snapshot& snapshot,
                                                     const std::filesystem::path& project);

std::vector<ExactTwin> project_exact_twins(const snapshot::Snapshot& snapshot, const std::filesystem::path& project);

}  // namespace corv::analyzer::findings
