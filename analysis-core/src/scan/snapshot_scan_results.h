// Scan results rebuilt from a stored snapshot, for the commands that reuse a
// snapshot instead of scanning: the files, edges, barrels and re-export
// cascades of each root, its ranked duplicate exports (the scan's own
// ranking, without globs), and the command maps of all roots together. The
// roots' export indexes stay empty: the ranking is their only reader here,
// and the snapshot holds the run's own.
#pragma once

#include "artifacts/analysis_artifacts.h"
#include "scan/parallel_roots.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// With several roots a file belongs to every root whose text prefixes its
// path (a plain text prefix; "." holds every file); barrels always take
// that test. A snapshot without roots gives no contexts.
ScanResults analyze_duplicate_exports(const snapshot::Snapshot& snapshot);

// The same without the roots' own copies of their records (every context's
// `files` is empty), for callers that read the records from the snapshot.
ScanResults scan_results_without_records(const snapshot::Snapshot& snapshot);

// What the artifacts writer needs from a scan, rebuilt from the snapshot, so
// that artifacts are written again without reading any file.
ArtifactScan artifact_scan_from_snapshot(snapshot::Snapshot snapshot);

}  // namespace corv::analyzer
