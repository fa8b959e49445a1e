// Puts the six graph-viewer scripts beside a report. They are the program's
// own bytes: a file that already holds exactly them is left alone; anything
// else under a script's name (other content, an empty file, a link, dangling
// or not) is replaced atomically, never written through; a directory of that
// name is left alone.
#pragma once

#include <filesystem>

#include "common/error/result.h"

namespace corv::reports {

// In the scripts' order; the first failure stops the rest.
Result<void> place_viewer_scripts(const std::filesystem::path& dir);

}  // namespace corv::reports
