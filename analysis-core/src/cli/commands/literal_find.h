// `corv find --literal <query>`: every exact occurrence of a text in the
// current files of the project's snapshot, paged and classified, with
// near-miss names kept apart as hints; text or one JSON document.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_literal_find(const FindCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
