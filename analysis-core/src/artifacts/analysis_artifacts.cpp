#include "artifacts/analysis_artifacts.h"

#include "snapshot/cache_layout.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

Result<std::vector<fs::path>> write_analysis_artifacts(const fs::path&, const std::vector<std::string>&,
                                                       const snapshot::Snapshot&) {
    // The analysis-artifacts writer (analysis, findings, agent guide, SARIF, report) fills this.
    return std::vector<fs::path>{};
}

fs::path artifact_dir_for_root(const fs::path& project_root) {
    return snapshot::snapshot_path(project_root).parent_path();
}

Result<void> refresh_latest_artifacts(const fs::path&) {
    // The analysis-artifacts writer's copies into `latest` fill this.
    return success();
}

}  // namespace corv::analyzer
