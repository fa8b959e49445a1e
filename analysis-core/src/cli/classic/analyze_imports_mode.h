// The classic analysis mode behind `corv report` and `-A`: obtains the scan
// results (a fresh scan, or the stored snapshot when the section allows),
// writes the run's artifacts for `corv report`, may start the open server,
// then runs exactly one section: symbol, impact, similarity, dead exports,
// cycles, entry points, Python races, or the full analysis with its gates.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "common/error/result.h"

namespace corv::cli {

// `roots` are the checked, canonical roots (possibly none).
Result<void> run_analyze_imports_mode(const std::vector<std::string>& roots, const CliOptions& options);

}  // namespace corv::cli
