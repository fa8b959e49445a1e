// The second half of the findings payload: quick wins drawn from the finding
// lists, and the summary (counts, lint blocks, the distribution digest, the
// health score).
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "findings/cycles/cycle_classification.h"
#include "findings/findings_payload/findings_report.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

inline constexpr std::size_t kMaxQuickWins = 10;

// Rule by rule (delete, break_cycle, consolidate, create_barrel, then the
// three lints' fixes), each over its list in order; the first ten are kept.
std::vector<FindingsQuickWin> quick_wins(const FindingsReport& report);

// The lint list's counts; by severity and by rule with sorted keys.
LintSummary summarize_lint(const std::vector<lint::LintFinding>& findings);

// The report's counts and analysis level, for the summary.
DistSummary summarize_dist(const reports::DistReport& report);

// What the health score takes from the snapshot alone besides the finding
// lists: counted apart so that it can run beside the finders. (The dead
// parrots are the dead exports: the payload's own list counts them.)
struct SnapshotTallies {
    std::uint64_t single_language_twin_groups = 0;
};
// The exact twin groups of one language.
SnapshotTallies tally_snapshot(const snapshot::Snapshot& snapshot);

// `report` holds every finding list; the scan's files are the snapshot's.
// With `strict_cycles` (every strict cycle found, of which the report lists
// at most ten per group) the cycle counts are those, else the report's.
FindingsSummary summarize_findings(const FindingsReport& report, const snapshot::Snapshot& snapshot,
                                   std::uint64_t reexport_cascades, const SnapshotTallies& tallies,
                                   const std::optional<CycleClassCounts>& strict_cycles = std::nullopt);

}  // namespace corv::analyzer::findings
