// The classic trace mode (`--trace <handler>`): scans the roots afresh
// (neither reading nor writing a snapshot) and follows one command handler
// from its Rust definition to its frontend calls.
#pragma once

#include <string>
#include <vector>

#include "common/error/result.h"
#include "cli/options.h"

namespace corv::cli {

// Prints the trace as text or JSON on stdout; the only error is a failed
// scan, returned unchanged. `roots` empty: ".".
Result<void> trace_command_handler(const std::vector<std::string>& roots, const std::string& handler,
                                   const CliOptions& options);

}  // namespace corv::cli
