// What the findings payload takes from a scan's results besides the
// snapshot: the roots' edges, their ranked duplicates as findings (severity
// in three levels) and the number of re-export cascades.
#pragma once

#include "findings/findings_payload/findings_builder.h"
#include "scan/parallel_roots.h"

namespace corv::analyzer {

findings::FindingsSources findings_sources(const ScanResults& scan);

// "low" (cross-language, re-export or generic), "medium" (same package,
// cross module) or "high" (cross crate).
findings::DuplicateFinding duplicate_finding(const RankedDup& duplicate);

}  // namespace corv::analyzer
