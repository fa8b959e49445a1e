// The scan command: turns a set of root directories into a saved snapshot.
// Chooses an incremental, fresh or full scan, analyses the roots, merges
// them, joins command calls with handlers and events with listeners, adds
// manifests, entry points and semantic facts, saves the snapshot into the
// project's cache, prints the run summary and, for `corv auto`, writes the
// analysis artifacts. Everything it prints goes to standard error.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "cli/options.h"
#include "common/error/result.h"

namespace corv::analyzer {

// `quiet` leaves out the spinners, the status line and the summary;
// `first_root_only` takes the first root literally as the project root.
// `threads_per_root` sizes each root's worker pool (0: one per core).
Result<void> run_scan_command(const std::vector<std::string>& roots, const cli::CliOptions& options, bool quiet,
                              bool first_root_only, std::size_t threads_per_root = 0);

}  // namespace corv::analyzer
