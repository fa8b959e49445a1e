// The modes of the classic path, run over the checked, canonical roots.
#pragma once

#include <string>
#include <vector>

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

// `current_dir` is the current directory as text, or ".".
CliEnd run_classic_mode(const CliOptions& options, const std::vector<std::string>& roots,
                        const std::string& current_dir);

}  // namespace corv::cli
