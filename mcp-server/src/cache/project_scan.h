// The scan the MCP server runs for a project: the plain scan `corv scan`
// runs on that directory (its stack settings, its ignore file and .gitignore
// respected), so that both write the same snapshot into the bucket.
#pragma once

#include <filesystem>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

Result<void> run_project_scan(const std::filesystem::path& project, bool force_no_git);

// The directory whose bucket holds the project's snapshot: a subdirectory
// project saves under its work tree's.
std::filesystem::path snapshot_root_of(const std::filesystem::path& project, bool force_no_git);

}  // namespace corv::mcp
