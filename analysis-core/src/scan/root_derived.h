// What a root analysis derives from its analysed files once all of them are
// in: barrels, event names given through constants, implicit edges,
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

void derive_root_findings(RootScanResult& result, const ScanContext& context, bool collect_edges);

void collect_typed_calls_and_renamed_handlers(RootScanResult& result);

}  // namespace corv::analyzer
