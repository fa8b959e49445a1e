// The run's analysis artifacts beside the project's snapshot, and their
// copies in the project's `latest` directory. The writer is not built yet:
// its body is empty and says what fills it; the scan calls it as it will then.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The written paths, in writing order.
Result<std::vector<std::filesystem::path>> write_analysis_artifacts(const std::filesystem::path& project_root,
                                                                    const std::vector<std::string>& roots,
                                                                    const snapshot::Snapshot& snapshot);

// The directory that holds the project's artifacts: that of its snapshot.
std::filesystem::path artifact_dir_for_root(const std::filesystem::path& project_root);

// Copies the run's artifacts into the project's `latest` directory.
Result<void> refresh_latest_artifacts(const std::filesystem::path& root);

}  // namespace corv::analyzer
