// `corv find` by name (and the older `search <query>`): the symbol search
// over the project's snapshot, for one query, for each of several terms with
// the files two or more terms touch (split mode), or with the files every
// term touches (AND mode), as text, JSON or JSON Lines.
#pragma once

#include "cli/entry.h"
#include "cli/options.h"

namespace corv::cli {

// The query or terms are checked before any snapshot is loaded or scanned.
CliEnd run_find_command(const CliOptions& options);

}  // namespace corv::cli
