// `corv lint`: structural and policy checks over a snapshot for CI —
// missing command handlers, orphan events, entry points and their drift,
// and the per-file TypeScript, React and memory lints — reported on stderr,
// with the total (or, under --json, every issue as JSON) or SARIF on stdout,
// and exit status 1 under --fail when any issue counts.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"
#include "cli/parse/graph_commands.h"

namespace corv::cli {

Exit run_lint_command(const LintCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
