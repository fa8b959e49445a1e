#include "mcp-server/src/cache/project_scan.h"

#include "snapshot/project_root.h"

namespace corv::mcp {

Result<void> run_project_scan(const std::filesystem::path&, bool) {
    return Error::custom(ErrorKind::Unsupported, "scanning is not available in this build");
}

std::filesystem::path snapshot_root_of(const std::filesystem::path& project, bool force_no_git) {
    return snapshot::pick_project_root({project}, force_no_git);
}

}  // namespace corv::mcp
