// The run's analysis artifacts beside the project's snapshot, written in a
// fixed order: circular.json, py_races.json, analysis.json, report.sarif,
// dead.json, handlers.json, findings.json, agent.json, report.html and
// manifest.json; then the copies in the project's `latest` directory.
// Cross-root results (handler coverage, event pipelines, cycles, dead
// exports, semantic facts) are recomputed from the scan results given, never
// read back from the snapshot file. Every file goes through an atomic write;
// the big documents are streamed from the records, rendered side by side
// and written one after the other, each step's messages shown where a run of
// one step after the other shows them.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/analysis_document/root_scan_result.h"
#include "artifacts/artifact_options.h"
#include "common/error/result.h"
#include "reports/model/dist_records.h"
#include "snapshot/command_sites.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_save.h"

namespace corv::analyzer {

// The merged scan results of a run, taken over by the writer. `files` holds
// every root's files, root after root in root order; `root_file_counts[i]`
// says how many of them belong to root i (the roots' own `files` are not
// read: the scan has moved them into its snapshot by then).
struct ArtifactScan {
    std::vector<RootScanResult> root_results;
    std::vector<std::size_t> root_file_counts;
    std::vector<snapshot::FileAnalysis> files;
    CommandSiteMap frontend_calls;
    CommandSiteMap backend_handlers;
    PayloadSiteMap call_payloads;
    PayloadSiteMap handler_payloads;
};

// The written entries, relative to the artifact directory, in writing order.
// `snapshot` is the run's snapshot when the caller has one (only its header
// is read); `dist` a bundle-distribution result to attach to the report.
// The first failing step ends the run with its error; files written before
// it stay. A failed `latest` refresh is only a warning.
Result<std::vector<std::string>> write_analysis_artifacts(const std::filesystem::path& project_root,
                                                          const std::vector<std::string>& roots, ArtifactScan scan,
                                                          const ArtifactOptions& options,
                                                          const snapshot::Snapshot* snapshot,
                                                          std::optional<reports::DistReport> dist);

// The same for the scan's own run, with its snapshot's records read in
// place (ArtifactScan::files stays empty) while `before_writing` saves and
// summarises the snapshot; it is called before any file is written, and its
// failure ends the run with its error with nothing written. After it the
// snapshot's members beyond its header and files are the run's own (import
// edges, semantic facts) and no longer the scan's.
Result<std::vector<std::string>> write_scan_artifacts(const std::filesystem::path& project_root,
                                                      const std::vector<std::string>& roots, ArtifactScan scan,
                                                      const ArtifactOptions& options, snapshot::Snapshot& snapshot,
                                                      const std::function<Result<void>()>& before_writing);

// The directory that holds the project's artifacts: that of its snapshot.
std::filesystem::path artifact_dir_for_root(const std::filesystem::path& project_root);

// Copies the snapshot and the artifacts of the current scan directory into
// the project's `latest` directory and its bucket.
Result<void> refresh_latest_artifacts(const std::filesystem::path& root);

// Saves the snapshot as `snapshot::save_snapshot_fence_pending` does, then,
// the project lock still held, refreshes the latest copies; a failed copy
// only leaves the previous ones in place. Every save of a whole snapshot
// (a scan's, a watcher's patch) goes through it.
Result<snapshot::PendingReuseFence> save_snapshot_and_latest_copies(const snapshot::Snapshot& snapshot,
                                                                   const std::filesystem::path& root,
                                                                   const snapshot::KnownRecordTexts& known_texts = {});

}  // namespace corv::analyzer
