// `corv doctor`: the operator's view of the snapshot cache (listing, scope
// states, the purge of scope-mismatched buckets with --fix), or, given only
// findings options, the one-page diagnostics of a repository.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_doctor_command(const DoctorCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
