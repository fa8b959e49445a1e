#include "cli/commands/dist_artifacts.h"

#include <iterator>
#include <utility>

#include "artifacts/analysis_artifacts.h"
#include "scan/snapshot_scan_results.h"

namespace corv::cli {

Result<void> refresh_dist_artifacts(const std::filesystem::path& project_root, snapshot::Snapshot snapshot,
                                    const reports::DistReport& report, const GlobalFlags& flags) {
    snapshot::Snapshot header;
    header.metadata = snapshot.metadata;
    analyzer::ScanResults results = analyzer::analyze_duplicate_exports(std::move(snapshot));
    analyzer::ArtifactScan scan;
    for (analyzer::RootScanResult& root : results.contexts) {
        scan.root_file_counts.push_back(root.files.size());
        std::move(root.files.begin(), root.files.end(), std::back_inserter(scan.files));
        root.files.clear();
    }
    scan.root_results = std::move(results.contexts);
    scan.frontend_calls = std::move(results.frontend_commands);
    scan.backend_handlers = std::move(results.backend_commands);
    scan.call_payloads = std::move(results.frontend_payloads);
    scan.handler_payloads = std::move(results.backend_payloads);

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
