// The analysis of one root of a scan: walk it, analyse (or reuse) every
// accepted file on a pool of worker threads, and derive within the root the
// import graph, the export index, barrels, command call and handler maps,
// ranked duplicate exports, resolver settings and tsconfig diagnostics.
// Results, warnings included, are assembled in walk order, so the output is
// the same whatever the number of threads.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "artifacts/analysis_document/root_scan_result.h"
#include "common/error/result.h"
#include "scan/scan_context.h"

namespace corv::analyzer {

// Fails when the root cannot be walked, a file cannot be read for a reason
// other than being binary, not UTF-8 or gone, or the focus and exclude-report
// globs overlap. `threads` 0 means one per core.
Result<RootScanResult> analyze_root(const std::filesystem::path& root, const ScanContext& context,
                                    std::size_t threads = 0);

}  // namespace corv::analyzer
