// The doctor's one-page diagnostics of a repository: cycles, dead exports
// and exact twins with their first offenders, ignore-file suggestions for
// likely false positives (applied on request), and numbered next steps.
// Coloured text only; no JSON form.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_doctor_diagnostics(const DoctorCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
