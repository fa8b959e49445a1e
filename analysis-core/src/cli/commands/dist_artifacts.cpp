/*
 * Rewrites the project's report artifacts from a snapshot it consumes, passing the bundle report
 * along and returning the writer's error if that fails.
 */
#include "cli/commands/dist_artifacts.h"

#include <utility>

#include "artifacts/analysis_artifacts.h"
#include "scan/snapshot_scan_results.h"

namespace corv::cli {

Result<void> refresh_dist_artifacts(const std::filesystem::path& project_root, snapshot::Snapshot snapshot,
                                    const reports::DistReport& report, const GlobalFlags& flags) {
    // The metadata is copied before the snapshot is moved into the scan, because the writer still
    // needs it and its roots; this header holds no files.
    snapshot::Snapshot header;
    header.metadata = snapshot.metadata;
    analyzer::ArtifactScan scan = analyzer::artifact_scan_from_snapshot(std::move(snapshot));

    analyzer::ArtifactOptions options;
    options.verbose = flags.verbose;
    options.library_mode = flags.library_mode;
    options.python_library = flags.python_library;
    Result<std::vector<std::string>> written = analyzer::write_analysis_artifacts(
        project_root, header.metadata.roots, std::move(scan), options, &header, report);
    if (!written) return written.take_error();
    return success();
}

}  // namespace corv::cli
