// Project autodetection: fills the scan settings the user did not give from
// the stack detected in the first root. The user's own settings always win.
#pragma once

#include <string>

#include "cli/options.h"
#include "discover/stack_detection.h"

namespace corv::cli {

// Detects the stack of `root` (the first root as typed) and merges it, unless
// the user chose extensions or the Tauri preset.
void apply_project_autodetect(const std::string& root, CliOptions& options);

// The merge alone; with `verbose` set it says what it took on stderr
// ("[corvane][detect] ...").
void apply_detected_stack(const analyzer::DetectedStack& detected, CliOptions& options);

}  // namespace corv::cli
