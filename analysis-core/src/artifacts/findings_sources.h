// What the findings payload takes from a scan's results besides the
// snapshot: the roots' edges, their ranked duplicates as findings (severity
// in three levels) and the number of re-export cascades.
#pragma once

#include <span>

#include "artifacts/analysis_document/root_scan_result.h"
#include "findings/findings_payload/findings_builder.h"

namespace corv::analyzer {

findings::FindingsSources findings_sources(std::span<const RootScanResult> roots);

// "low" (cross-language, re-export or generic), "medium" (same package,
// cross module) or "high" (cross crate).
findings::DuplicateFinding duplicate_finding(const RankedDup& duplicate);

}  // namespace corv::analyzer
