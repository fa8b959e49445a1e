// The human side of `corv context`: the run artifacts written again from the
// snapshot already held (no file read again), and copies of report.html and
// its graph scripts placed in the project's `.corvane/`.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::cli {

// The artifact paths written, then ".corvane/report.html" when it was
// copied. `quiet_progress` writes the HTML report without its spinner.
Result<std::vector<std::string>> context_human_artifacts(const std::filesystem::path& root,
                                                         const snapshot::Snapshot& snapshot, bool quiet_progress);

// Copies `from_dir/name` (confined to `from_dir`) to `to_dir/name` by a
// temporary file and a rename; a missing source is skipped.
Result<void> copy_artifact_file(const std::filesystem::path& from_dir, const std::filesystem::path& to_dir,
                                std::string_view name);

}  // namespace corv::cli
