// `corv manifests`: the package-manifest summaries (package.json,
// Cargo.toml, pyproject.toml) recorded in one root's snapshot, as names or
// as JSON.
#pragma once

#include "cli/command.h"
#include "cli/outcome.h"

namespace corv::cli {

Exit run_manifests_command(const ManifestsCommand& command, const GlobalFlags& flags);

}  // namespace corv::cli
