// `corv occurrences <ident>`: every literal occurrence of one identifier in
// the current files of the project's snapshot, paged and classified, as
// text or as the occurrence report's own JSON document. No near-miss names:
// that is `corv find --literal`.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_occurrences_command(const OccurrencesCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
