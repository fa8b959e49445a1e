// Steps of a scan run that more than one run shares: the context every root
// analysis reads (`build_scan_context`, scan_context.h), and the merge of the
// roots' results into a snapshot.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "scan/parallel_roots.h"
#include "scan/scan_config.h"
#include "scan/scan_context.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// Whether the roots keep their edges, export index and barrels after the
// merge (something reads them later) or hand them over to the snapshot.
enum class RootRecords { copied, moved };

// Moves the roots' files into the snapshot, copies or moves their edges,
// export index and barrels, and copies their languages; the roots keep their
// other results. Returns the files' reused texts (see RootScanResult), one
// per file of the snapshot.
std::vector<std::string_view> merge_roots(ScanResults& scan, snapshot::Snapshot& snapshot, RootRecords kept);

}  // namespace corv::analyzer
