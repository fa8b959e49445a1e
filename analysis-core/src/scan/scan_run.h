// The scan command: turns a set of root directories into a saved snapshot.
// Chooses an incremental, fresh or full scan, analyses the roots, merges
// them, joins command calls with handlers and events with listeners, adds
// manifests, entry points and semantic facts, saves the snapshot into the
// project's cache, prints the run summary and, for `corv auto`, writes the
// analysis artifacts. Everything it prints goes to standard error.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "artifacts/artifact_options.h"
#include "scan/scan_config.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// The previous snapshot's header and file records as a caller that has
// just loaded the cached snapshot of `project_root` holds them.
struct LoadedPreviousRecords {
    std::filesystem::path project_root;
    snapshot::SnapshotRecords records;
};

// How a scan run reports and runs, besides what it scans.
struct ScanReporting {
    bool quiet = false;                 // no spinners, status line or summary
    bool first_root_only = false;       // the first root is taken literally as the project root
    std::size_t threads_per_root = 0;  // each root's worker pool; 0: one per core
    bool ends_program = false;          // nothing follows the scan: its structures are left to the exit
    // When set, receives the snapshot just saved: a caller that goes on to
    // answer from it need not read it back.
    snapshot::Snapshot* saved_snapshot = nullptr;
    // When set, an incremental scan of that very project takes these records
    // instead of loading the snapshot again, and checks them as it checks
    // the records it loads (branch, fence, settings); the scan moves them out.
    LoadedPreviousRecords* loaded_previous = nullptr;
};

// The artifacts writer's options: the scan's filters and library settings
// (the project configuration folded in) with the artifact limits of the
// command line.
ArtifactOptions artifact_options(const ScanConfig& config);

Result<void> run_scan(const std::vector<std::string>& roots, ScanConfig config, const ScanReporting& reporting);

}  // namespace corv::analyzer
