/*
 * Wraps the dead-export and exact-twin finders with settings taken from the project directory, so
 * that callers supply just a snapshot and a path.
 */
#include "findings/health/structural_passes.h"

#include <optional>

#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/twins/frontend_framework.h"
#include "snapshot/project_root.h"

namespace corv::analyzer::findings {

std::vector<DeadExport> high_confidence_dead_exports(const snapshot::Snapshot& snapshot,
                                                     const std::filesystem::path& project) {
    // The project's ignore file allows dead exports here as it does for `dead`.
    DeadFilterConfig config;
    config.dead_ok_globs = load_ignore_patterns(project).dead_ok;
    // The project path is handed to recorded_roots along with the snapshot, and the resulting
    // roots go to the finder.
    return find_dead_exports(snapshot.files, true, std::nullopt, config, snapshot::recorded_roots(snapshot, {project}));
}

std::vector<ExactTwin> project_exact_twins(const snapshot::Snapshot& snapshot, const std::filesystem::path& project) {
    // Frameworks are detected from the project directory at each call.
    return find_exact_twins(snapshot.files, false, detect_project_frameworks(project),
                            snapshot::recorded_roots(snapshot, {project}));
}

}  // namespace corv::analyzer::findings
