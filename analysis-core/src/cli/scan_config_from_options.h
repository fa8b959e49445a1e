// The scan configuration of a command line: the edge where the options
// record of the classic path becomes the scanner's own record.
#pragma once

#include "cli/options.h"
#include "scan/scan_config.h"

namespace corv::cli {

// Never fails.
analyzer::ScanConfig scan_config_from_options(const CliOptions& options);

}  // namespace corv::cli
