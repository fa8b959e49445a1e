/*
 * Runs the dead-export and exact-twin passes over a snapshot's files with fixed settings, giving
 * both the roots recorded for the project.
 */
#include "mcp-server/src/tools/structural_passes.h"

#include <optional>

#include "discover/ignore_rules.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/twins/frontend_framework.h"
#include "snapshot/project_root.h"

namespace corv::mcp {

namespace findings = analyzer::findings;

std::vector<findings::DeadExport> high_confidence_dead_exports(const snapshot::Snapshot& snapshot,
                                                               const std::filesystem::path& project) {
    // The project's ignore file allows dead exports here as it does for `dead`.
    findings::DeadFilterConfig config;
    // Only the allowed globs are set; the other filter settings keep their defaults. The patterns
    // are loaded on each call, apart from the snapshot.
    config.dead_ok_globs = analyzer::load_ignore_patterns(project).dead_ok;
    return findings::find_dead_exports(snapshot.files, true, std::nullopt, config,
                                       snapshot::recorded_roots(snapshot, {project}));
}

std::vector<findings::ExactTwin> project_exact_twins(const snapshot::Snapshot& snapshot,
                                                     const std::filesystem::path& project) {
    // The frameworks are detected from the project path, not from the snapshot, so the project
    // directory has to be passed along with it.
    return findings::find_exact_twins(snapshot.files, false, findings::detect_project_frameworks(project),
                                      snapshot::recorded_roots(snapshot, {project}));
}

}  // namespace corv::mcp
