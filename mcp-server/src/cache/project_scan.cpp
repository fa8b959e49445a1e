/*
 * Runs a quiet scan of a single root and picks the directory its snapshot is saved under. Give
 * both functions the same force_no_git for one project, or the load may look under another root
 * than the scan saved to.
 */
#include "mcp-server/src/cache/project_scan.h"

#include "mcp-server/src/entry/logging.h"
#include "scan/root_scan_settings.h"
#include "scan/scan_run.h"
#include "snapshot/project_root.h"

namespace corv::mcp {

Result<void> run_project_scan(const std::filesystem::path& project, bool force_no_git) {
    const std::string root = project.string();
    analyzer::ScanReporting reporting;
    reporting.quiet = true;
    reporting.first_root_only = force_no_git;
    const auto notices = [](const std::string& line) { main_log().info("{}", line); };
    return analyzer::run_scan({root}, analyzer::plain_scan_config(root, false, notices), reporting);
}

std::filesystem::path snapshot_root_of(const std::filesystem::path& project, bool force_no_git) {
    return snapshot::pick_project_root({project}, force_no_git);
}

}  // namespace corv::mcp
