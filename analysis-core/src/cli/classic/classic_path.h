// The classic path: the older run modes that the default scan, several
// subcommands and the legacy flag set end in. Completes the options, answers
// the legacy help and version requests, checks the roots and runs the mode.
#pragma once

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

CliEnd run_classic_path(const EntryConfig& config, CliOptions options);

}  // namespace corv::cli
