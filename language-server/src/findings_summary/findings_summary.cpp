/*
 * Runs the structural checks on a snapshot and condenses their findings into plain counts and
 * ready-made label texts, so that callers need not know the types of the findings library.
 */
#include "language-server/src/findings_summary/findings_summary.h"

#include <fmt/format.h>

#include "findings/health/structural_summary.h"

namespace corv::lsp::findings_summary {

FindingsSummary snapshot_dead_exports(const snapshot::Snapshot& snapshot, const std::filesystem::path& root) {
    namespace found = analyzer::findings;
    const found::StructuralSummary summary = found::summarize_structural_findings(
        found::run_structural_checks(snapshot, found::StructuralChecksConfig{.root = root.string()}),
        found::DeadFileLabel::path);
    // The designators must keep the order in which the struct declares its members. The two lists
    // start empty and are filled below.
    FindingsSummary out{.cycles = summary.cycles,
                        .cycles_breaking = summary.cycle_kinds.breaking,
                        .cycles_structural = summary.cycle_kinds.structural,
                        .dead = summary.dead,
                        .dead_high = summary.dead_high,
                        .twin_groups = summary.twin_groups,
                        .top_dead_files = {},
                        .top_twins = {}};
    // The order of the summary is kept; a file `src/a.ts` with 4 dead exports becomes `src/a.ts (4
    // dead)`.
    for (const found::CountedName& file : summary.top_dead_files) {
        out.top_dead_files.push_back(fmt::format("{} ({} dead)", file.name, file.count));
    }
    for (const found::CountedName& twin : summary.top_twins) {
        out.top_twins.push_back(fmt::format("{} ({} files)", twin.name, twin.count));
    }
    return out;
}

}  // namespace corv::lsp::findings_summary
