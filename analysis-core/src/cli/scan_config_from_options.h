// The scan configuration of a command line: the edge where the options
// record of the classic path becomes the scanner's own record.
#pragma once

#include <string>

#include "cli/options.h"
#include "scan/scan_config.h"

namespace corv::cli {

// Never fails.
analyzer::ScanConfig scan_config_from_options(const CliOptions& options);

// What a scan of `root` (the first root as typed) adds to the options it was
// given: the detected stack's settings the user left open, and the patterns
// of the root's .corvignore. `corv scan` and the rescan a query triggers both
// take it, so that the snapshot does not depend on which command wrote it.
void apply_root_scan_settings(const std::string& root, CliOptions& options);

// The configuration of a plain scan of `root` (every option at its default
// but --verbose), with the root's own settings applied.
analyzer::ScanConfig scan_config_for_root(const std::string& root, bool verbose);

}  // namespace corv::cli
