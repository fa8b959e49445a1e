// The modes of the classic path, run over the checked, canonical roots.
#pragma once

#include <string>
#include <vector>

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

// `current_dir` is the current directory as text, or ".". The default scan
// plays the startup banner first only when `startup_banner` is set.
CliEnd run_classic_mode(const CliOptions& options, const std::vector<std::string>& roots,
                        const std::string& current_dir, bool startup_banner);

}  // namespace corv::cli
