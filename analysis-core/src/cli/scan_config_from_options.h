// The scan configuration of a command line: the edge where the options
// record of the classic path becomes the scanner's own record.
#pragma once

#include <string>

#include "cli/options.h"
#include "scan/scan_config.h"
#include "support/notice_sink.h"

namespace corv::cli {

// Never fails.
analyzer::ScanConfig scan_config_from_options(const CliOptions& options);

// The root's own scan settings (`analyzer::apply_root_scan_settings`: the
// detected stack's settings the user left open, the patterns of the root's
// .corvignore) taken into the options, notices on stderr. `corv scan` and
// the rescan a query triggers both take them.
void merge_root_scan_settings(const std::string& root, CliOptions& options);

// Writes each notice of the library on stderr.
analyzer::NoticeSink stderr_notices();

}  // namespace corv::cli
