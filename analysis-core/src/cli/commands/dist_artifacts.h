// The project's report artifacts written again from the snapshot the bundle
// check analysed, with its report attached: the report page, findings.json,
// agent.json and manifest.json then carry the bundle results.
#pragma once

#include <filesystem>

#include "cli/command.h"
#include "common/error/result.h"
#include "reports/model/dist_records.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

// The snapshot is taken over: its files become the writer's.
Result<void> refresh_dist_artifacts(const std::filesystem::path& project_root, snapshot::Snapshot snapshot,
                                    const reports::DistReport& report, const GlobalFlags& flags);

}  // namespace corv::cli
