/*
 * Condenses finished finding lists into two digests: a short list of suggested actions and a
 * summary of counts with a health score. The twin-group tally needs only the snapshot, so it is
 * computed separately and handed to the summary. The summary fills in its own counts first and
 * then builds the score from them, the tally and the caller's cascade count. Quick wins share one
 * cap across the rules, so an early rule with many findings can leave no room for later ones. The
 * functions keep no state between calls and leave their inputs unchanged.
 */
#include "findings/findings_payload/findings_tally.h"

#include <algorithm>
#include <fmt/format.h>
#include <functional>
#include <future>
#include <set>
#include <string>

#include "common/concurrency/fulfil.h"
#include "discover/test_support.h"
#include "findings/health/health_counts.h"
#include "findings/health/health_score.h"
#include "findings/twins/exact_twins.h"
#include "findings/twins/export_index.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// One "fix_" quick win per file: the first high-severity finding there.
void add_lint_fixes(std::vector<FindingsQuickWin>& wins, const std::vector<lint::LintFinding>& findings,
                    std::string_view action) {
    // The set lives for one call, so a file gets at most one win per lint, yet may appear again
    // under another lint's action.
    std::set<std::string> used;
    for (const lint::LintFinding& finding : findings) {
        if (wins.size() >= kMaxQuickWins) return;
        // Severity is tested before the insert, so a lesser finding does not use up its file's
        // place: with a low and then a high finding in one file, the high one still becomes the
        // win.
        if (finding.severity != "high" || !used.insert(finding.file).second) continue;
        wins.push_back({std::string(action), finding.file, fmt::format("{} (line {})", finding.message, finding.line),
                        std::nullopt});
    }
}

// Whether idioms explain the group: every location is tagged, and the tags'
// non-internal names have one in common.
bool explained_by_idioms(const ExactTwin& twin, const snapshot::SemanticFacts& facts) {
    if (twin.locations.size() < 2) return false;
    // Unset means that no location has been looked at yet, which differs from a set that the
    // intersection has emptied.
    std::optional<std::set<std::string>> common;
    for (const TwinLocation& location : twin.locations) {
        const auto tags = facts.idiom_tags.find(location.file_path + "::" + twin.name);
        // A single untagged location is enough to keep the whole group in the tally.
        if (tags == facts.idiom_tags.end()) return false;
        std::set<std::string> names;
        for (const snapshot::IdiomTag& tag : tags->second) {
            if (tag.runtime_role != snapshot::RuntimeRole::Internal) names.insert(tag.name);
        }
        if (!common) {
            common = std::move(names);
        } else {
            // Keeps the running intersection: {a, b} followed by {b, c} leaves {b}, and a third
            // location with only {c} leaves nothing, so the group counts as unexplained. A
            // location whose tags are all internal contributes an empty set and has the same
            // effect.
            std::erase_if(*common, [&](const std::string& name) { return !names.contains(name); });
        }
    }
    return common && !common->empty();
}

// Groups explained by idioms are dropped before the count, so shared names that a common idiom
// accounts for do not weigh on the health score.
std::uint64_t single_language_twin_groups(const snapshot::Snapshot& snapshot,
                                          const std::vector<ExportIndexEntry>& index) {
    std::vector<ExactTwin> twins = find_exact_twins(snapshot.files, index, {}, {});
    if (snapshot.semantic_facts && !snapshot.semantic_facts->idiom_tags.empty()) {
        std::erase_if(twins, [&](const ExactTwin& twin) { return explained_by_idioms(twin, *snapshot.semantic_facts); });
    }
    return count_same_language_twin_groups(twins);
}

// Matches the type text exactly; a cycle of another type is left out of the count.
std::uint64_t count_type(const std::vector<CycleFinding>& cycles, std::string_view type) {
    return static_cast<std::uint64_t>(
        std::count_if(cycles.begin(), cycles.end(), [&](const CycleFinding& cycle) { return cycle.type == type; }));
}

}  // namespace

SnapshotTallies tally_snapshot(const snapshot::Snapshot& snapshot) {
    // The temporary index lives until the end of the full expression, so the reference passed on
    // stays valid during the call.
    return {.single_language_twin_groups =
                single_language_twin_groups(snapshot, index_exports_by_symbol(snapshot.files, false))};
}

// The first wins in this order are kept: once there are enough, what
// follows is not looked at.
std::vector<FindingsQuickWin> quick_wins(const FindingsReport& report) {
    std::vector<FindingsQuickWin> wins;
    const auto enough = [&] { return wins.size() >= kMaxQuickWins; };
    // Only the first high-confidence dead export of a file yields a "delete" win; its reason is
    // the one shown.
    std::set<std::string> deleted;
    for (const DeadExport& dead : report.dead_parrots) {
        if (enough()) break;
        if (dead.confidence != "high" || !deleted.insert(dead.file).second) continue;
        wins.push_back({"delete", dead.file, dead.reason, std::nullopt});
    }
    for (const CycleFinding& cycle : report.cycles) {
        if (enough()) break;
        // A breaking cycle without a suggestion is passed over, since the win's text is the
        // suggestion itself.
        if (cycle.type != "breaking" || !cycle.suggestion) continue;
        // The win names the cycle's first file, or an empty path when the cycle lists none.
        wins.push_back({"break_cycle", cycle.files.empty() ? std::string() : cycle.files.front(), *cycle.suggestion,
                        std::nullopt});
    }
    for (const DuplicateFinding& duplicate : report.duplicates) {
        if (enough()) break;
        if (duplicate.severity != "high") continue;
        // Nothing is deduplicated here: two symbols with the same canonical file give two wins. A
        // symbol `x` found in 3 files reads "Consolidate 'x' from 3 files".
        wins.push_back({"consolidate", duplicate.canonical,
                        fmt::format("Consolidate '{}' from {} files", duplicate.symbol, duplicate.files.size()),
                        std::nullopt});
    }
    for (const BarrelFinding& barrel : report.barrel_chaos) {
        if (enough()) break;
        // The emptiness test also guards the `front()` below. A first path of "src/ui" gives the
        // target "src/ui/index.ts".
        if (barrel.type != "missing_barrel" || barrel.paths.empty()) continue;
        wins.push_back({"create_barrel", fmt::format("{}/index.ts", barrel.paths.front()), barrel.description,
                        std::nullopt});
    }
    // The call order is the priority among the lints: each call adds to the same list and stops at
    // the shared cap, so the memory lint gets only the room the other two leave.
    add_lint_fixes(wins, report.react_lint, "fix_race_condition");
    add_lint_fixes(wins, report.ts_lint, "fix_type_safety");
    add_lint_fixes(wins, report.memory_lint, "fix_memory_leak");
    return wins;
}

LintSummary summarize_lint(const std::vector<lint::LintFinding>& findings) {
    LintSummary summary;
    // Holds views into the findings' own strings, which works because the list outlives this set;
    // only the number of distinct files is kept.
    std::set<std::string_view> files;
    for (const lint::LintFinding& finding : findings) {
        ++summary.by_severity[finding.severity];
        ++summary.by_rule[finding.rule];
        files.insert(finding.file);
    }
    summary.total_issues = findings.size();
    summary.affected_files = files.size();
    return summary;
}

DistSummary summarize_dist(const reports::DistReport& report) {
    // The level's name is looked up by the enum's numeric value, so the name table must follow the
    // order of the enumerators.
    return {.sourceMaps = report.sourceMaps,
            .treeShakenExports = report.treeShakenExports,
            .coveragePct = report.coveragePct,
            .impactedFiles = report.impactedFiles.size(),
            .analysisLevel = std::string(reports::dist_analysis_level_names[static_cast<std::size_t>(report.analysisLevel)])};
}

FindingsSummary summarize_findings(const FindingsReport& report, const snapshot::Snapshot& snapshot,
                                   std::uint64_t reexport_cascades, const SnapshotTallies& tallies,
                                   const std::optional<CycleClassCounts>& strict_cycles) {
    FindingsSummary summary;
    summary.files = snapshot.files.size();
    for (const snapshot::FileAnalysis& file : snapshot.files) summary.loc += file.loc;
    summary.dead_parrots = report.dead_parrots.size();
    summary.duplicate_groups = report.duplicates.size();
    // These values are positional: their order must match the order in which the cycle counts are
    // declared.
    summary.cycles = {count_type(report.cycles, "breaking"), count_type(report.cycles, "structural"),
                      count_type(report.cycles, "diamond"), count_type(report.cycles, "lazy")};
    // Strict counts replace three of the four classes, and the lazy count stays the report's. If
    // the report lists 10 breaking cycles but 14 were found, both the summary and the score use
    // 14.
    if (strict_cycles) {
        summary.cycles.breaking = strict_cycles->breaking;
        summary.cycles.structural = strict_cycles->structural;
        summary.cycles.diamond = strict_cycles->diamond;
    }
    summary.barrel_chaos = report.barrel_chaos.size();
    // A lint block is filled only when its lint found something; otherwise the field keeps its
    // default.
    if (!report.react_lint.empty()) summary.react_lint = summarize_lint(report.react_lint);
    if (!report.memory_lint.empty()) summary.memory_lint = summarize_lint(report.memory_lint);
    if (!report.ts_lint.empty()) {
        TsLintSummary ts{summarize_lint(report.ts_lint)};
        ts.test_files_issues = static_cast<std::uint64_t>(
            std::count_if(report.ts_lint.begin(), report.ts_lint.end(),
                          [](const lint::LintFinding& finding) { return is_test_support_file(finding.file); }));
        // Test issues are counted from the same list as the total, so the subtraction cannot wrap:
        // 12 findings with 5 in test files leave 7 for production.
        ts.prod_files_issues = ts.total_issues - ts.test_files_issues;
        summary.ts_lint = std::move(ts);
    }
    if (report.dist) summary.dist = summarize_dist(*report.dist);

    // Scoring comes last because it reads the summary's own fields; a count set after this point
    // would not reach the score.
    summary.health_score = score_health(HealthCounts{.breaking_cycles = summary.cycles.breaking,
                                                     .dead_exports = summary.dead_parrots,
                                                     .same_language_twin_groups = tallies.single_language_twin_groups,
                                                     .barrel_issues = summary.barrel_chaos,
                                                     .structural_cycles = summary.cycles.structural,
                                                     .reexport_cascades = reexport_cascades,
                                                     .duplicate_export_groups = summary.duplicate_groups,
                                                     .total_files = summary.files,
                                                     .total_lines = summary.loc})
                               .score;
    return summary;
}

}  // namespace corv::analyzer::findings
