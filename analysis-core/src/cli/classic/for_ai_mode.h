// The for-AI mode behind `corv agent`, `--for-ai` and `auto
// --for-agent-feed`: a fresh scan of the roots (no snapshot read or saved),
// the per-root analysis sections and one agent report, printed as pretty
// JSON (and saved as the project's `agent.json` in the JSON form) or, in the
// JSON-lines form, only its quick wins, one compact line each. Every message
// goes to stderr.
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "common/error/result.h"

namespace corv::cli {

// Fails only when the scan fails.
Result<void> run_for_ai_mode(const std::vector<std::string>& roots, const CliOptions& options);

}  // namespace corv::cli
