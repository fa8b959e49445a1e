// `corv cache list` and `corv cache clean`: the per-project buckets of the
// snapshot cache, listed with their size and scans, or removed by project,
// age or a total size cap (only with --force; otherwise a dry run, exit 1).
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

// `json`: `cache list` answers with one JSON document.
Exit run_cache_command(const CacheCommand& command, bool json);

}  // namespace corv::cli
