/*
 * Runs the passes over one snapshot side by side, each filling report members or locals that no
 * other pass writes, then derives the quick wins and the summary from the joined result. The
 * helpers prefer a result the caller is already computing, waiting on its shared future, and
 * compute it here when that pointer is null. Settings and roots are fixed before the passes start,
 * because the passes hold them by reference.
 */
#include "findings/findings_payload/findings_builder.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <fmt/format.h>
#include <optional>
#include <span>
#include <utility>

#include "common/concurrency/parallel_copy.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_ok_allow_list.h"
#include "findings/findings_payload/file_lints.h"
#include "findings/findings_payload/findings_tally.h"
#include "findings/findings_payload/semantic_suppression.h"
#include "findings/health/health_counts.h"
#include "snapshot/new_snapshot.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// Keeps the metadata's root order: the judged list is accepted only for an equal sequence of
// roots, and the lints read from the first one.
std::vector<fs::path> root_paths(const snapshot::Snapshot& snapshot) {
    return {snapshot.metadata.roots.begin(), snapshot.metadata.roots.end()};
}

// Carries the classifier's counts beside the flattened list, so that build_findings_report can
// hand them to the summary.
struct CycleFindings {
    std::vector<CycleFinding> findings;
    CycleClassCounts strict_counts;
};

// Classified against one edge index for all cycles.
CycleFindings cycle_findings(const FindingsSources& sources) {
    // Declared outside the conditional so that the numbering made here outlives the reference
    // bound to it; it stays empty when the caller supplies one.
    std::optional<EdgeEndNumbers> own;
    const EdgeEndNumbers& numbered = sources.edge_ends ? sources.edge_ends->get() : own.emplace(sources.edges);
    ClassifiedCycles cycles =
        classify_cycles(sources.cycles ? sources.cycles->get() : find_import_cycles(sources.edges, numbered),
                        sources.edges, numbered);
    CycleFindings made{.findings = {}, .strict_counts = cycles.counts};
    std::vector<CycleFinding>& findings = made.findings;
    for (CycleClassification& cycle : cycles.strict) {
        // Takes the nodes out of the classification by move, so cycle.nodes must not be read after
        // this.
        CycleFinding finding{.type = std::string(cycle_finding_type(cycle.compilability)),
                             .files = std::move(cycle.nodes),
                             .suggestion = std::nullopt};
        const std::size_t n = finding.files.size();
        if (finding.type == "breaking" && n >= 2) {
            // The suggested edge starts at the middle file and wraps at the end. With 4 files a is
            // 2 and b is 3; with 2 files a is 1, a + 1 equals n, and b becomes 0.
            const std::size_t a = n / 2;
            const std::size_t b = a + 1 == n ? 0 : a + 1;
            finding.suggestion = fmt::format("Break at: {} -> {}", finding.files[a], finding.files[b]);
        }
        findings.push_back(std::move(finding));
    }
    // Lazy cycles follow the strict ones in the same list, with a fixed type and no suggestion.
    for (CycleClassification& cycle : cycles.lazy) {
        findings.push_back({.type = "lazy", .files = std::move(cycle.nodes), .suggestion = std::nullopt});
    }
    return made;
}

// The caller's judged list when its settings are these, else judged here
// over the caller's usage or the snapshot's files.
std::vector<DeadExport> dead_exports(const FindingsSources& sources, const snapshot::Snapshot& snapshot,
                                     bool high_confidence, const DeadFilterConfig& config,
                                     const std::vector<fs::path>& roots) {
    // The settings are compared before the future is touched, so a mismatch falls through without
    // waiting for a list that would not be used.
    const JudgedDeadExports* judged = sources.judged_dead;
    if (judged && judged->high_confidence == high_confidence && judged->config == config &&
        judged->recorded_roots == roots) {
        // A long list's copy is mostly allocating its texts: it is made on the pool.
        const std::vector<DeadExport>& list = judged->dead.get();
        // Sized up front because the parallel copy writes through an iterator into existing
        // elements. A copy is needed since the shared future gives only const access, while the
        // report's list is changed by suppression.
        std::vector<DeadExport> copy(list.size());
        concurrency::copy_in_parallel(std::span(list), copy.begin());
        return copy;
    }
    if (sources.dead_usage) return find_dead_exports(sources.dead_usage->get(), high_confidence, std::nullopt, config, roots);
    return find_dead_exports(snapshot.files, high_confidence, std::nullopt, config, roots);
}

std::vector<BarrelFinding> barrel_findings(const FindingsSources& sources, const snapshot::Snapshot& snapshot) {
    std::optional<BarrelChaos> own;
    // As with the edge numbering, own keeps a locally made analysis alive for as long as chaos
    // refers to it.
    const BarrelChaos& chaos = sources.barrels ? sources.barrels->get() : own.emplace(analyze_barrels(snapshot));
    std::vector<BarrelFinding> findings;
    for (const MissingBarrel& missing : chaos.missing_barrels) {
        findings.push_back({"missing_barrel",
                            {missing.directory},
                            fmt::format("Directory with {} files has {} external imports but no barrel file",
                                        missing.file_count, missing.external_import_count)});
    }
    for (const ReexportChain& chain : chaos.deep_chains) {
        findings.push_back({"deep_chain", chain.chain,
                            fmt::format("Re-export chain for '{}' is {} levels deep", chain.symbol, chain.depth)});
    }
    for (const InconsistentImport& inconsistent : chaos.inconsistent_paths) {
        // The canonical path comes first, then the alternatives. Two alternatives give 3 paths,
        // which is why the description adds 1 to their number.
        std::vector<std::string> paths{inconsistent.canonical_path};
        for (const auto& [path, uses] : inconsistent.alternative_paths) paths.push_back(path);
        findings.push_back({"inconsistent_path", std::move(paths),
                            fmt::format("Symbol '{}' is imported via {} different paths", inconsistent.symbol,
                                        inconsistent.alternative_paths.size() + 1)});
    }
    return findings;
}

}  // namespace

FindingsReport build_findings_report(const FindingsSources& sources, const snapshot::Snapshot& snapshot,
                                     const FindingsOptions& options, const DeadParrotsFound& found,
                                     std::optional<reports::DistReport> dist) {
    FindingsReport report;
    report.dist = std::move(dist);
    report.generated_at = snapshot::format_generated_at(std::chrono::system_clock::now());
    report.git_ref = snapshot.metadata.git_commit;

    const std::vector<fs::path> roots = root_paths(snapshot);
    DeadFilterConfig dead_config;
    dead_config.library_example_globs = options.library_example_globs;
    dead_config.dead_ok_globs = dead_ok_allow_list(roots);
    dead_config.library_mode = options.library_mode;
    dead_config.python_library = options.python_library;
    // The passes read the snapshot and each fills its own members.
    SnapshotTallies tallies;
    // Filled by the cycle pass and read only after run_steps returns, so no lock guards it.
    CycleClassCounts strict_cycle_counts;
    const std::function<void()> passes[] = {
        [&] { tallies = tally_snapshot(snapshot); },
        [&] {
            report.dead_parrots = dead_exports(sources, snapshot, options.high_confidence, dead_config, roots);
            // Suppression works on the report's own list, so it must precede the callback. Without
            // semantic facts the three counters stay 0.
            if (snapshot.semantic_facts) {
                const SuppressionCounts counts =
                    suppress_explained_dead_exports(report.dead_parrots, *snapshot.semantic_facts);
                report.idiom_suppressed = counts.idiom_suppressed;
                report.make_metadata_suppressed = counts.make_metadata_suppressed;
                report.shell_reachable_by_dispatch = counts.shell_reachable_by_dispatch;
            }
            if (found) found(report.dead_parrots);
        },
        [&] {
            CycleFindings cycles = cycle_findings(sources);
            report.cycles = std::move(cycles.findings);
            strict_cycle_counts = cycles.strict_counts;
        },
        [&] { report.barrel_chaos = barrel_findings(sources, snapshot); },
        [&] {
            // Without a root there is no base to read from, and front() on an empty vector is
            // undefined; the lint lists then stay empty.
            if (roots.empty()) return;
            FileLintResults lints =
                run_file_lints(snapshot.files, {roots.front()}, {.ts = true, .react = true, .memory = true});
            // Must get the same base as the lint run, since that base is what the findings' file
            // names still carry.
            name_files_as_recorded(lints, {roots.front()});
            report.react_lint = std::move(lints.react);
            report.ts_lint = std::move(lints.ts);
            report.memory_lint = std::move(lints.memory);
        },
    };
    // The lines below depend on what the passes wrote, so they cannot move above this call.
    side_by_side::run_steps(passes);
    report.duplicates = sources.duplicates;

    const snapshot::EntrypointDriftSummary& drift = snapshot.metadata.entrypoint_drift;
    // One non-empty list of the four is enough to attach the drift; otherwise the optional stays
    // unset and its JSON member is left out.
    if (!drift.declared_missing.empty() || !drift.declared_without_marker.empty() ||
        !drift.code_only_entrypoints.empty() || !drift.declared_unresolved.empty()) {
        report.entrypoint_drift = drift;
    }
    // Needs the duplicates and the passes' findings in place, and comes before the summary, which
    // is given the report with its quick wins.
    report.quick_wins = quick_wins(report);
    report.summary = summarize_findings(report, snapshot, sources.reexport_cascades, tallies, strict_cycle_counts);
    return report;
}

}  // namespace corv::analyzer::findings
