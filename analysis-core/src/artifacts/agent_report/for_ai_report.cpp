/*
 * Turns the per-root report sections, the file records and the record facts into one agent report.
 * for_ai_record_facts finds what the records alone give, in passes that fill separate fields;
 * take_section_record_facts can instead copy part of it from a finished section.
 * build_for_ai_report then sums the sections, fills the summary's counts and derives from them the
 * verdict line, the health score and, last, the coverage warning, which edits both earlier
 * results. That order matters because each of these steps reads summary fields already set. The
 * quick wins, priority tasks and bundle follow once the summary is done.
 */
#include "artifacts/agent_report/for_ai_report.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fmt/format.h>
#include <fmt/ranges.h>
#include <set>
#include <utility>

#include "artifacts/agent_report/hub_files.h"
#include "artifacts/agent_report/priority_tasks.h"
#include "artifacts/agent_report/quick_wins.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/dead_exports/dead_exports.h"
#include "findings/dead_exports/dead_ok_allow_list.h"
#include "findings/health/health_score.h"
#include "findings/findings_payload/semantic_suppression.h"
#include "findings/health/health_counts.h"
#include "findings/twins/dead_parrots.h"
#include "findings/twins/twin_language.h"
#include "snapshot/new_snapshot.h"
#include "support/side_by_side.h"
#include "output/shell_visible_quote.h"

namespace corv::analyzer {

namespace {


// Languages the scan analyses beyond counting lines.
constexpr std::string_view kSemanticLanguages[] = {"rs",  "ts",  "js",   "py",   "go",    "tsx",   "jsx",   "mjs",   "cjs",
                                                   "zig", "vue", "dart", "make", "swift", "shell", "astro", "svelte"};

// Running sums over the sections, held apart from the summary because build_for_ai_report may take
// the file and line totals from the file records instead.
struct SectionTotals {
    std::uint64_t files_analyzed = 0;
    std::uint64_t total_loc = 0;
    std::uint64_t duplicate_groups = 0;
    std::uint64_t missing = 0;
    std::uint64_t unregistered = 0;
    std::uint64_t unused = 0;
    // The High-confidence part of `unused`, so at most equal to it.
    std::uint64_t unused_high = 0;
    std::uint64_t cascades = 0;
    std::uint64_t dynamic = 0;
    std::uint64_t strict_cycles = 0;
    std::uint64_t lazy_cycles = 0;
    std::uint64_t same_language_twins = 0;
    std::uint64_t cross_language_twins = 0;
};

// The report keeps its own copy of a twin group; the language class is the
// finder's.
SectionTotals sum_sections(const std::vector<reports::ReportSection>& sections) {
    // With no sections each total stays zero, and build_for_ai_report falls back on the file
    // records for the file count.
    SectionTotals totals;
    for (const reports::ReportSection& section : sections) {
        totals.files_analyzed += section.files_analyzed;
        totals.total_loc += section.total_loc;
        totals.duplicate_groups += section.ranked_dups.size();
        totals.missing += section.missing_handlers.size();
        totals.unregistered += section.unregistered_handlers.size();
        totals.unused += section.unused_handlers.size();
        totals.unused_high += static_cast<std::uint64_t>(
            std::count_if(section.unused_handlers.begin(), section.unused_handlers.end(),
                          [](const reports::CommandGap& gap) { return gap.confidence == reports::GapConfidence::High; }));
        totals.cascades += section.cascades.size();
        totals.dynamic += section.dynamic.size();
        // Every strict cycle found, not only the ones listed.
        totals.strict_cycles += section.circular_import_counts ? section.circular_import_counts->total()
                                                               : section.circular_imports.size();
        totals.lazy_cycles += section.lazy_circular_imports.size();
        // The twin groups come last in the loop: a section without a twins block moves on to the
        // next one here, so a sum added below this line would miss it.
        if (!section.twins) continue;
        for (const reports::ExactTwin& twin : section.twins->exact_twins) {
            const findings::TwinLanguageClass language = findings::classify_twin_group_language(twin);
            // A Namesake group enters neither count. Three groups classed CrossLanguage, Namesake
            // and some other class give one cross-language twin and one same-language twin.
            if (language == findings::TwinLanguageClass::CrossLanguage) ++totals.cross_language_twins;
            else if (language != findings::TwinLanguageClass::Namesake) ++totals.same_language_twins;
        }
    }
    return totals;
}

// Counts what find_dead_exports reports once the roots' allow list is in its config; the counting
// step also gets the snapshot's semantic facts, or null when the snapshot carries none.
std::uint64_t count_dead_exports(const findings::DeadExportUsage& usage, const snapshot::Snapshot& snapshot) {
    const std::vector<std::filesystem::path> roots(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end());
    findings::DeadFilterConfig config;
    config.dead_ok_globs = findings::dead_ok_allow_list(roots);
    return findings::count_unexplained_dead_exports(findings::find_dead_exports(usage, false, std::nullopt, config, roots),
                                                    snapshot.semantic_facts ? &*snapshot.semantic_facts : nullptr);
}

// The count is copied from the group rather than taken from the items, which hold just its top
// issues, so it may exceed items.size(). An issue's title becomes the item's kind and its detail
// the target.
HealthDetailGroup detail_group(const findings::HealthGroup& group) {
    HealthDetailGroup detail{.count = group.count, .penalty = group.penalty, .items = {}};
    for (const findings::HealthIssue& issue : group.top_issues) {
        detail.items.push_back({issue.title, issue.detail, issue.location});
    }
    return detail;
}

// The findings payload's counts: the same finders over the same records
// give findings.json's score.
void score_health(ForAiSummary& summary, const std::vector<reports::ReportSection>& sections,
                  const ForAiRecordFacts& facts) {
    // The sections' cycles are joined into one list of copies, because they are classified for the
    // project as a whole and the list is then given away by move.
    std::vector<findings::Cycle> strict;
    for (const reports::ReportSection& section : sections) {
        strict.insert(strict.end(), section.circular_imports.begin(), section.circular_imports.end());
    }
    // Stands in when the facts carry no edges. A named vector makes both arms of the choice below
    // lvalues of one type, so the edge list is not copied there.
    static const std::vector<snapshot::GraphEdge> no_edges;
    const findings::CycleClassCounts cycles =
        findings::count_cycle_findings(std::move(strict), facts.edges ? *facts.edges : no_edges);
    // Reads counts that must already be in the summary: one filled in after this call would enter
    // the score as zero.
    const findings::HealthScore health = findings::score_health({.breaking_cycles = cycles.breaking,
                                                                 .dead_exports = summary.dead_exports,
                                                                 .same_language_twin_groups = summary.twins_same_language,
                                                                 .barrel_issues = facts.barrel_issues,
                                                                 .structural_cycles = cycles.structural,
                                                                 .reexport_cascades = summary.cascade_imports,
                                                                 .duplicate_export_groups = summary.duplicate_exports,
                                                                 .total_files = summary.files_analyzed,
                                                                 .total_lines = summary.total_loc});
    summary.health_score = health.score;
    // The groups change names on the way: critical becomes certain, warning becomes high and info
    // becomes smell.
    summary.health_details = HealthDetails{detail_group(health.critical), detail_group(health.warning),
                                           detail_group(health.info)};
    summary.normalized_density = health.issue_density;
}

// A project of only non-semantic languages: the certain group names the gap
// and the verdict line leads with the warning. The score stays the findings'
// score of the same snapshot: one snapshot has one score.
void apply_coverage_warning(ForAiSummary& summary, const std::vector<snapshot::FileAnalysis>& files) {
    // The set drops repeats and sorts, which is what gives parsed_languages its order.
    std::set<std::string> languages;
    for (const snapshot::FileAnalysis& file : files) languages.insert(file.language);
    // One semantic language is enough to go without the warning: files in css and rs return below,
    // files in css alone go on.
    const bool semantic = std::any_of(languages.begin(), languages.end(), [](const std::string& language) {
        return std::find(std::begin(kSemanticLanguages), std::end(kSemanticLanguages), language) !=
               std::end(kSemanticLanguages);
    });
    if (semantic) return;
    CoverageWarning warning{.files_analyzed = summary.files_analyzed,
                            .parsed_languages = {languages.begin(), languages.end()}};
    warning.message = fmt::format(
        "Scanned {} file(s); 0 semantic-code language(s) detected (parsed languages: [{}]). Health score is OK FOR "
        "PARSED SUBSET, NOT OK FOR REPO. Likely cause: unsupported language(s) such as Objective-C / Kotlin / Java / "
        "C++ / etc. Verify repository contents before trusting this health score.",
        summary.files_analyzed, fmt::join(warning.parsed_languages, ", "));
    // Dereferences health_details, so score_health must have run first. The count rises by one
    // while the penalty stays as scored: a count of 2 becomes 3 with the same penalty.
    HealthDetailGroup& certain = summary.health_details->certain;
    ++certain.count;
    certain.items.push_back({"coverage_warning", "no_semantic_code_languages", std::nullopt});
    // Keeps the verdict after a line break, so verdict_line's result must be stored before this;
    // storing it later would wipe out the warning.
    summary.priority = fmt::format("COVERAGE_WARNING: {}\n{}", warning.message, summary.priority);
    // Moved last, since the message is still read just above.
    summary.coverage_warning = std::move(warning);
}

// Entries keep the order of `sections` and the id carries the index, so an id names a position in
// this list, not a particular root.
std::vector<ForAiSection> for_ai_sections(const std::vector<reports::ReportSection>& sections) {
    std::vector<ForAiSection> entries;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const reports::ReportSection& section = sections[i];
        // Stays 0 for a section without a graph.
        std::uint64_t loc = 0;
        if (section.graph) {
            for (const reports::GraphNode& node : section.graph->nodes) loc += node.loc;
        }
        // A section with 1 missing, 2 unregistered and 3 unused handlers and 4 duplicate groups
        // has 10 issues; cycles and twins are not counted. The root goes through bash_word because
        // the command is meant for a shell, where a space would split a bare path.
        entries.push_back({.id = fmt::format("section-{}", i),
                           .root = section.root,
                           .files = section.files_analyzed,
                           .loc = loc,
                           .issues = section.missing_handlers.size() + section.unregistered_handlers.size() +
                                     section.unused_handlers.size() + section.ranked_dups.size(),
                           .slice_cmd = "corv slice " + output::bash_word(section.root) + " --json"});
    }
    return entries;
}

}  // namespace

// The first check that matches returns, so moving one changes which finding leads. With 2
// same-language twins and 40 dead exports the twins line is returned and the dead exports go
// unmentioned. Outside a Tauri project, 4 missing handlers pass by the first check and later
// counts decide.
std::string verdict_line(const ForAiSummary& s, bool tauri_project) {
    // Handler rows speak of runtime errors at invoke: only a Tauri project
    // has any (a web app's `setCommandSearch("")` is no command).
    if (tauri_project && s.missing_handlers > 0) {
        return fmt::format("CRITICAL: Fix {} missing handlers first (runtime errors at invoke). Then {} unused handlers "
                           "(tech debt).",
                           s.missing_handlers, s.unused_handlers);
    }
    if (tauri_project && s.unregistered_handlers > 0) {
        return fmt::format("WARNING: {} handlers defined but not registered in generate_handler![]. They won't work at "
                           "runtime.",
                           s.unregistered_handlers);
    }
    // Looks at the high-confidence count alone: 5 unused handlers with none rated High fall
    // through to the twins.
    if (s.unused_high_confidence > 0) {
        return fmt::format("CLEANUP: {} unused handlers (high confidence) can be safely removed. {} dead exports, {} "
                           "duplicate exports.",
                           s.unused_high_confidence, s.dead_exports, s.duplicate_exports);
    }
    if (s.twins_same_language > 0) {
        return fmt::format("TECH DEBT: {} same-language twins (consolidate duplicates). {} dead parrots (0 imports). {} "
                           "cross-lang pairs (likely OK).",
                           s.twins_same_language, s.twins_dead_parrots, s.twins_cross_language);
    }
    if (s.twins_dead_parrots > 0) {
        return fmt::format("TECH DEBT: {} dead parrots (exports with 0 imports). Consider removing unused code.",
                           s.twins_dead_parrots);
    }
    if (s.dead_exports > 0) {
        return fmt::format("TECH DEBT: {} dead exports (unused). {} duplicate exports across files.", s.dead_exports,
                           s.duplicate_exports);
    }
    if (s.duplicate_exports > 0) {
        return fmt::format("TECH DEBT: {} duplicate exports across files. Consider consolidating to reduce confusion.",
                           s.duplicate_exports);
    }
    if (s.circular_imports > 0) {
        return fmt::format("TECH DEBT: {} circular import cycles. Consider refactoring to break cycles.",
                           s.circular_imports);
    }
    // Cascades and dynamic imports are not tested above, so a project with this verdict may still
    // have some.
    return "HEALTHY: No critical issues found. Good job!";
}

// Facts present in `known` are taken as they are; the rest become passes that each write their own
// fields of `facts`. The passes hold references to locals and parameters, so they have to run
// before this function returns.
ForAiRecordFacts for_ai_record_facts(const std::vector<snapshot::FileAnalysis>& files,
                                     const snapshot::Snapshot& snapshot, const findings::DeadExportUsage* dead_usage,
                                     const RecordFactsKnown& known) {
    ForAiRecordFacts facts;
    facts.edges = &snapshot.edges;
    // The passes over the records need nothing of each other.
    std::vector<std::function<void()>> passes;
    // Tests for presence, not value: a known count of 0 is taken too.
    if (known.dead_exports) {
        facts.dead_exports = *known.dead_exports;
    } else {
        passes.emplace_back([&] {
            // Without a ready index, one is built for this count alone and dropped afterwards.
            facts.dead_exports = dead_usage ? count_dead_exports(*dead_usage, snapshot)
                                            : count_dead_exports(findings::DeadExportUsage(files), snapshot);
        });
    }
    // With from_section set, dead_parrots, barrel_issues and hub_files keep their zero or empty
    // defaults until take_section_record_facts fills them.
    if (!known.from_section) {
        passes.emplace_back(
            [&] { facts.dead_parrots = findings::find_symbol_dead_parrots(files, false).dead_parrots.size(); });
        // get() waits for the shared analysis and rethrows an exception it ended with; calling it
        // inside the pass keeps that wait out of the setup here.
        passes.emplace_back([&] {
            facts.barrel_issues = known.barrels ? findings::count_barrel_issues(known.barrels->get())
                                                : findings::count_barrel_issues(findings::analyze_barrels(snapshot));
        });
        passes.emplace_back([&] { facts.hub_files = build_hub_files(files, snapshot.edges); });
    }
    if (known.quick_wins) {
        // This get() waits at once, before the queued passes start, and the value is copied
        // because a shared future hands out a const reference.
        facts.quick_wins = known.quick_wins->get();
    } else {
        passes.emplace_back([&] { facts.quick_wins = quick_win_record_facts(files); });
    }
    side_by_side::run_steps(passes);
    return facts;
}

// The twins check comes before the first write, so a false return leaves the facts as they were
// and the caller can still find these three another way.
bool take_section_record_facts(ForAiRecordFacts& facts, const reports::ReportSection& section) {
    if (!section.twins) return false;
    facts.dead_parrots = section.twins->dead_parrots.size();
    facts.barrel_issues = findings::count_barrel_issues(section.twins->barrel_chaos);
    facts.hub_files = section.hub_files;
    return true;
}

// Nothing is known beforehand here, so the full set of passes runs. `snapshot` belongs to the
// caller, so the edges pointer in the facts stays valid throughout the call.
ForAiReport build_for_ai_report(const std::string& project, const std::vector<reports::ReportSection>& sections,
                                const std::vector<snapshot::FileAnalysis>& files, const snapshot::Snapshot& snapshot) {
    return build_for_ai_report(project, sections, files, for_ai_record_facts(files, snapshot));
}

// `facts` and `lints` come by value because their contents are moved onward. facts.edges must be
// null or point to a live edge list.
ForAiReport build_for_ai_report(const std::string& project, const std::vector<reports::ReportSection>& sections,
                                const std::vector<snapshot::FileAnalysis>& files, ForAiRecordFacts facts,
                                std::optional<BundleLints> lints) {
    ForAiReport report;
    report.project = project;
    // Taken from the clock, so two reports over the same input may differ in this field and
    // compare unequal.
    report.generated_at = snapshot::format_generated_at(std::chrono::system_clock::now());

    const SectionTotals totals = sum_sections(sections);
    ForAiSummary& summary = report.summary;
    summary.files_analyzed = sections.empty() ? files.size() : totals.files_analyzed;
    summary.total_loc = totals.total_loc;
    if (!files.empty()) {
        // File records, when there are any, replace the sections' line total: sections summing to
        // 500 and files of 120 and 80 lines give 200; without files the 500 stands.
        summary.total_loc = 0;
        for (const snapshot::FileAnalysis& file : files) summary.total_loc += file.loc;
    }
    summary.dead_exports = facts.dead_exports;
    summary.duplicate_exports = totals.duplicate_groups;
    summary.circular_imports = totals.strict_cycles;
    summary.missing_handlers = totals.missing;
    summary.unregistered_handlers = totals.unregistered;
    summary.unused_handlers = totals.unused;
    summary.unused_high_confidence = totals.unused_high;
    summary.cascade_imports = totals.cascades;
    summary.dynamic_imports = totals.dynamic;
    summary.twins_dead_parrots = facts.dead_parrots;
    summary.twins_same_language = totals.same_language_twins;
    summary.twins_cross_language = totals.cross_language_twins;
    // Exports with 2, 0 and 3 parameters add 5 to indexed_params and 2 to functions_with_params.
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            summary.indexed_params += symbol.params.size();
            if (!symbol.params.empty()) ++summary.functions_with_params;
        }
    }
    summary.priority = verdict_line(summary, is_tauri_project(files));
    score_health(summary, sections, facts);
    // The check on `files` is needed because an empty list holds no semantic language and would
    // draw the warning.
    if (summary.files_analyzed != 0 && !files.empty()) apply_coverage_warning(summary, files);

    report.sections = for_ai_sections(sections);
    const std::function<void()> parts[] = {
        [&] {
            // The tasks are built from report.quick_wins, so both stay in one step and in this
            // order.
            report.quick_wins = build_quick_wins_from_facts(sections, facts.quick_wins);
            report.priority_tasks = build_priority_tasks(report.quick_wins);
        },
        [&] { report.bundle = build_for_ai_bundle(sections, files, project, std::move(lints)); },
    };
    side_by_side::run_steps(parts);
    // Waits until the steps are done, since they refer to `facts`; it is this call's own copy, so
    // the list can be moved out.
    report.hub_files = std::move(facts.hub_files);
    return report;
}

}  // namespace corv::analyzer
