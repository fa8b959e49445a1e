/*
 * Computes every health count of a snapshot by running the finders as separate passes. Each pass
 * captures the local counts by reference and writes fields that no other pass touches, which lets
 * them run without locking. The file and line totals are added once the passes are done.
 */
#include "findings/health/snapshot_health_counts.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <vector>

#include "findings/barrels/barrel_chaos.h"
#include "findings/barrels/reexport_cascades.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_ok_allow_list.h"
#include "findings/duplicate_exports/duplicate_export_groups.h"
#include "findings/findings_payload/findings_tally.h"
#include "findings/findings_payload/semantic_suppression.h"
#include "findings/health/health_counts.h"
#include "snapshot/root_members.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

HealthCounts snapshot_health_counts(const snapshot::Snapshot& snapshot) {
    HealthCounts counts;
    const std::vector<std::filesystem::path> roots(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end());
    // The passes only read the snapshot; each fills its own counts.
    const std::function<void()> passes[] = {
        [&] {
            // Diamond cycles are classified too but not carried over, so they do not affect the
            // score.
            const CycleClassCounts cycles =
                classify_cycles(find_import_cycles(snapshot.edges), snapshot.edges).counts;
            counts.breaking_cycles = cycles.breaking;
            counts.structural_cycles = cycles.structural;
        },
        [&] {
            DeadFilterConfig config;
            config.dead_ok_globs = dead_ok_allow_list(roots);
            // Without semantic facts a null pointer is passed. The finder gets the same recorded
            // roots as the allow list.
            counts.dead_exports = count_unexplained_dead_exports(
                find_dead_exports(snapshot.files, false, std::nullopt, config, roots),
                snapshot.semantic_facts ? &*snapshot.semantic_facts : nullptr);
        },
        [&] { counts.same_language_twin_groups = tally_snapshot(snapshot).single_language_twin_groups; },
        [&] { counts.barrel_issues = count_barrel_issues(analyze_barrels(snapshot)); },
        [&] {
            // Cascades and duplicate groups are found per recorded root, as the scan finds them.
            for (const std::string& root : snapshot.metadata.roots) {
                const std::vector<std::size_t> members = snapshot::root_members(snapshot, root);
                // Adds up over the roots, so an export name duplicated in two roots is weighed
                // once in each. Both sums stay in one pass because they share the root's members.
                counts.reexport_cascades += find_reexport_cascades(snapshot.files, members).size();
                counts.duplicate_export_groups += rank_duplicate_exports(snapshot.files, members).size();
            }
        },
    };
    // The passes refer to locals of this function, so they must all have finished before it
    // returns.
    side_by_side::run_steps(passes);
    counts.total_files = snapshot.files.size();
    for (const snapshot::FileAnalysis& file : snapshot.files) counts.total_lines += file.loc;
    return counts;
}

}  // namespace corv::analyzer::findings
