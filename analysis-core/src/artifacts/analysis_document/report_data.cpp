/*
 * Assembles the report section of one root from the analysis document, its inputs and the stage
 * values handed over with them. The record parts are found beforehand by steps that may run side
 * by side, each filling a different member of one shared `ReportRecordParts`; they must all have
 * finished before the section is built, since its builder moves the parts out. Assembly goes from
 * plain copies to derived values, because coverage gaps, health score and priority tasks read
 * members set earlier.
 */
#include "artifacts/analysis_document/report_data.h"

#include <algorithm>

#include "artifacts/agent_report/ai_insights.h"
#include "artifacts/agent_report/hub_files.h"
#include "artifacts/agent_report/priority_tasks.h"
#include "artifacts/agent_report/quick_wins.h"
#include "artifacts/analysis_document/report_tree.h"
#include "artifacts/analysis_document/twins_data.h"
#include "findings/coverage/coverage_gaps.h"
#include "findings/findings_payload/findings_report.h"
#include "findings/findings_payload/semantic_suppression.h"
#include "findings/health/health_counts.h"
#include "findings/health/health_score.h"

namespace corv::analyzer {
namespace {

// Takes the list by value so that the inputs keep their own order; gaps with the same name stay in
// the order they came in.
std::vector<findings::CommandGap> sorted_gaps(std::vector<findings::CommandGap> gaps) {
    std::stable_sort(gaps.begin(), gaps.end(),
                     [](const findings::CommandGap& a, const findings::CommandGap& b) { return a.name < b.name; });
    return gaps;
}

// The coverage gaps over the root's files and the bridges.
std::vector<findings::CoverageGap> coverage_gaps(const std::vector<snapshot::FileAnalysis>& files,
                                                 const std::vector<reports::CommandBridge>& bridges) {
    // The view carries the bridges alone; the files reach the finder as an argument of their own.
    snapshot::Snapshot view;
    for (const reports::CommandBridge& bridge : bridges) {
        snapshot::CommandBridge record;
        record.name = bridge.name;
        record.frontend_calls = bridge.fe_locations;
        record.has_handler = bridge.be_location.has_value();
        record.is_called = !bridge.fe_locations.empty();
        // Only the first two elements of the location fill the pair. A bridge with two calls and
        // no backend location gives `has_handler` false, `is_called` true and no
        // `backend_handler`.
        if (bridge.be_location) {
            record.backend_handler = snapshot::LocationPair{std::get<0>(*bridge.be_location),
                                                            std::get<1>(*bridge.be_location)};
        }
        view.command_bridges.push_back(std::move(record));
    }
    return findings::find_coverage_gaps(files, view);
}

// The findings payload's counts over the section's lists: the same finders
// on the same records give the same score.
std::uint8_t health_score(const reports::ReportSection& section, const ReportStageValues& values,
                          const snapshot::SemanticFacts* semantic_facts) {
    findings::HealthCounts counts;
    // Taken from the stage values, because the section's own cycle counts stay unset when no
    // strict cycle is listed.
    counts.breaking_cycles = values.strict_cycle_counts.breaking;
    counts.structural_cycles = values.strict_cycle_counts.structural;
    counts.dead_exports = findings::count_unexplained_dead_exports(section.dead_exports, semantic_facts);
    // Without a twins block, as when dead symbols are skipped, both counts keep their defaults.
    if (section.twins) {
        counts.same_language_twin_groups = findings::count_same_language_twin_groups(section.twins->exact_twins);
        counts.barrel_issues = findings::count_barrel_issues(section.twins->barrel_chaos);
    }
    counts.reexport_cascades = section.cascades.size();
    counts.duplicate_export_groups = section.ranked_dups.size();
    counts.total_files = section.files_analyzed;
    counts.total_lines = section.total_loc;
    return findings::score_health(counts).score;
}

}  // namespace

// Consumes `values` and moves the dead export list out of `document`, so whatever else needs that
// list has to read it first, and a second call would not find it again. `document.inputs` must be
// set, as it is dereferenced without a check.
reports::ReportSection build_report_section(AnalysisDocument& document, const AnalysisOptions& options,
                                            ReportStageValues values) {
    const RootScanResult& root = document.root;
    const std::vector<snapshot::FileAnalysis>& files = document.files();
    const AnalysisInputs& inputs = *document.inputs;
    reports::ReportSection section;
    section.root = root.root;
    section.files_analyzed = files.size();
    for (const snapshot::FileAnalysis& file : files) section.total_loc += file.loc;
    section.reexport_files_count = document.reexport_file_count;
    section.dynamic_imports_count = root.dynamic_imports.size();
    section.ranked_dups = root.ranked_duplicates;
    section.cascades = root.reexport_cascades;
    section.circular_imports = values.cycles.strict;
    // Classes and risks are parallel lists: each record adds one entry to both, so equal indexes
    // speak of the same strict cycle.
    for (const findings::CycleClassification& record : values.strict_cycle_records) {
        section.circular_import_classes.emplace_back(findings::compilability_key(record.compilability));
        section.circular_import_risks.push_back(record.risk);
    }
    // The counts also cover cycles that are not listed; the section gets them only beside a list
    // with at least one entry.
    if (!section.circular_imports.empty()) section.circular_import_counts = values.strict_cycle_counts;
    section.lazy_circular_imports = values.cycles.lazy;
    section.dynamic = root.dynamic_imports;
    // Sorts the section's copy by the length of each import list, longest first, and leaves the
    // root's list alone. Lengths 1, 3, 1 come out as 3, 1, 1, the two equal ones in scan order.
    std::stable_sort(section.dynamic.begin(), section.dynamic.end(),
                     [](const auto& a, const auto& b) { return a.second.size() > b.second.size(); });
    section.analyze_limit = options.analyze_limit;
    section.generated_at = document.generated_at;
    section.schema_name = inputs.schema_name;
    section.schema_version = inputs.schema_version;
    section.corvane_version = std::string(findings::kFindingsVersion);
    section.missing_handlers = sorted_gaps(inputs.missing_handlers);
    section.unregistered_handlers = sorted_gaps(inputs.unregistered_handlers);
    section.unused_handlers = sorted_gaps(inputs.unused_handlers);
    section.command_counts = {inputs.frontend_commands.size(), inputs.backend_commands.size()};
    section.command_bridges = command_bridges(document.commands, document.records);
    if (options.html_report && options.serve) section.open_base = options.open_server_base;
    if (values.graph) {
        // The reason is copied first, since the next statement moves the whole graph away.
        section.graph_warning = values.graph->truncation_reason;
        section.graph = std::move(values.graph);
    }
    if (inputs.git) {
        section.git_branch = inputs.git->branch;
        section.git_commit = inputs.git->commit;
    }
    section.crowds = std::move(values.crowds);
    // The document keeps its grouped names and count; the list itself is the section's.
    section.dead_exports = std::move(document.dead.exports);
    ReportRecordParts& parts = values.parts;
    section.tree = std::move(parts.tree);
    section.twins = std::move(parts.twins);
    // Reads the section's command bridges, so it has to follow their assignment.
    section.coverage_gaps = coverage_gaps(files, section.command_bridges);
    section.insights = std::move(parts.insights);
    section.hub_files = std::move(parts.hub_files);
    // Dead exports, twins, cascades, duplicates and totals are counted from the section itself, so
    // all of them must be in place by now; one set later would not reach the score.
    section.health_score = health_score(section, values, inputs.semantic_facts);
    // The quick wins of this one section become its priority tasks; the
    // section is lent to them, not copied.
    std::vector<reports::ReportSection> alone;
    alone.push_back(std::move(section));
    std::vector<reports::PriorityTask> tasks = build_priority_tasks(build_quick_wins_from_facts(alone, parts.quick_wins));
    // The section must come back before the tasks are stored: this assignment replaces all its
    // members, and tasks set earlier would be lost.
    section = std::move(alone.front());
    section.priority_tasks = std::move(tasks);
    return section;
}

// Only builds the closures and runs none. They hold references to `parts`, `files`, `root` and
// `inputs`, which must stay alive and in place until the last step has ended; `options` is read
// here alone.
std::vector<std::function<void()>> report_record_part_steps(ReportRecordParts& parts,
                                                            const std::vector<snapshot::FileAnalysis>& files,
                                                            const RootScanResult& root, const AnalysisInputs& inputs,
                                                            const AnalysisOptions& options, bool reads_run) {
    std::vector<std::function<void()>> steps = {
        [&parts, &files, &root] { parts.tree = build_report_tree(files, root.root); },
        [&parts, &files, &root, &inputs] {
            parts.insights = build_ai_insights(files, root.ranked_duplicates.size(), root.reexport_cascades.size(),
                                               inputs.missing_handlers.size());
        },
        [&parts, &files, &root] { parts.hub_files = build_hub_files(files, root.edges); },
        [&parts, &files, &inputs, reads_run] {
            // Facts found for the whole run fit only when `files` are all its records; otherwise
            // they are worked out from `files`.
            parts.quick_wins = reads_run && inputs.run_quick_win_facts ? inputs.run_quick_win_facts->get()
                                                                       : quick_win_record_facts(files);
        },
    };
    if (!options.skip_dead_symbols) {
        // The block must exist before its steps are made, because they keep a reference into it;
        // emptying the optional before they ran would leave them writing to a dead object.
        parts.twins.emplace();
        // A null pointer, as for a root that is only part of the run, makes the barrel step do its
        // own analysis.
        const auto* barrels = reads_run ? inputs.only_root_barrels : nullptr;
        for (std::function<void()>& step : twins_data_steps(*parts.twins, files, root.edges, barrels)) {
            steps.push_back(std::move(step));
        }
    }
    return steps;
}

}  // namespace corv::analyzer
