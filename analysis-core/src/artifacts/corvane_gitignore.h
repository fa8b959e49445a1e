// The .gitignore inside a repository's .corvane/ folder: it keeps every file
// the tool writes there (atlas, report, watcher lock and log) out of git,
// and leaves the files meant to be committed (suppressions, configuration)
// alone. It does not write anything else under .corvane/.
#pragma once

#include <filesystem>

#include "common/error/result.h"

namespace corv::analyzer {

// Writes .corvane/.gitignore when there is none, or brings up to date one
// that holds exactly what an earlier release wrote; a file the user wrote is
// theirs and stays as it is.
Result<void> keep_generated_files_out_of_git(const std::filesystem::path& corvane_dir);

}  // namespace corv::analyzer
