// `corv audit`: the full structural audit of one snapshot, as one JSON
// document on stdout, or as a Markdown report (or checklist with --todos)
// written into the project's artifact directory, summed up on the terminal
// and opened with the default application.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_audit_command(const AuditCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
