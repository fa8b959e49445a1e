// The second half of the findings payload: quick wins drawn from the finding
// lists, and the summary (counts, lint blocks, the health score).
#pragma once

#include <cstdint>
#include <vector>

#include "findings/findings_payload/findings_report.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kMaxQuickWins = 10;

// Rule by rule (delete, break_cycle, consolidate, create_barrel, then the
// three lints' fixes), each over its list in order; the first ten are kept.
std::vector<FindingsQuickWin> quick_wins(const FindingsReport& report);

// The lint list's counts; by severity and by rule with sorted keys.
LintSummary summarize_lint(const std::vector<lint::LintFinding>& findings);

// `report` holds every finding list; the scan's files are the snapshot's.
FindingsSummary summarize_findings(const FindingsReport& report, const snapshot::Snapshot& snapshot,
                                   std::uint64_t reexport_cascades);

}  // namespace corv::analyzer::findings
