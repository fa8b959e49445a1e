// `corv prune-old-artifacts`: keeps the newest few per-branch snapshot
// directories in each `.corvane/` directory that earlier releases kept
// inside repositories, and removes (with --apply) or lists the others.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_prune_old_artifacts(const PruneOldArtifactsCommand& command);

}  // namespace corv::cli
