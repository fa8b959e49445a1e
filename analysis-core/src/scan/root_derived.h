// What a root analysis derives from its analysed files once all of them are
// in: barrels, event names given through constants, implicit Swift edges,
// re-export cascades, ranked duplicate exports, and the typed command calls
// and renamed handlers of the artifacts.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scan/root_scan.h"
#include "scan/scan_context.h"

namespace corv::analyzer {

// `reexports` holds (file, resolved target) for every re-export of the root,
// in walk order.
void derive_root_findings(RootScanResult& result,
                          const std::vector<std::pair<std::string, std::optional<std::string>>>& reexports,
                          const ScanContext& context, bool collect_edges);

// Ranks the names exported by several files (export-index order in, ranked
// order out), then applies the exclude-report and focus globs.
std::vector<RankedDup> rank_duplicates(const std::map<std::string, std::vector<std::string>>& export_index,
                                       const std::vector<snapshot::FileAnalysis>& files, const ScanContext& context);

void collect_typed_calls_and_renamed_handlers(RootScanResult& result);

}  // namespace corv::analyzer
