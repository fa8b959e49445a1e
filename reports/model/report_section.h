// Everything the HTML report shows about one analysed root. The analysis
// side fills a list of sections (one per root); the report file writer
// carries them to the views only as JSON text (report_json.h), so the keys,
// value forms and reading rules of this description are the whole contract
// between the two sides. The crowd, dead-export and coverage-gap records are
// the findings' own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "findings/coverage/coverage_records.h"
#include "findings/crowds/crowd.h"
#include "findings/cycles/cycle_classification.h"
#include "findings/dead_exports/dead_export.h"
#include "reports/model/advice_records.h"
#include "reports/model/command_coverage_records.h"
#include "reports/model/context_atlas_records.h"
#include "reports/model/dist_records.h"
#include "reports/model/duplicate_records.h"
#include "reports/model/graph_records.h"
#include "reports/model/refactor_plan_records.h"
#include "findings/report_rules.h"
#include "reports/model/twins_records.h"

namespace corv::reports {

// A member reaches the views only if describe() below names it, so a new field needs a line there
// as well. Lists that run side by side, such as the cycles with their classes and risks, are
// matched by position and have to be filled, sorted and cut together.
struct ReportSection {
    static constexpr std::string_view record_name = "ReportSection";
    std::string root;
    std::uint64_t files_analyzed = 0;
    std::uint64_t total_loc = 0;
    std::uint64_t reexport_files_count = 0;
    std::uint64_t dynamic_imports_count = 0;
    std::vector<RankedDup> ranked_dups;
    std::vector<std::pair<std::string, std::string>> cascades;  // shown as first -> second
    // Each inner list is one cycle's file paths in order. The audit panel joins them with arrows,
    // so {"a.ts", "b.ts"} shows as "a.ts -> b.ts".
    std::vector<std::vector<std::string>> circular_imports;
    // Per strict cycle, in its order: "breaking", "structural" or "diamond_dependency".
    std::vector<std::string> circular_import_classes;
    // Per strict cycle, in its order: "none", "low", "medium" or "high".
    std::vector<std::string> circular_import_risks;
    // The strict cycles per class, listed or not.
    std::optional<analyzer::findings::CycleClassCounts> circular_import_counts;
    // Counted apart from the strict cycles. The classes, risks and counts above do not cover
    // these.
    std::vector<std::vector<std::string>> lazy_circular_imports;
    std::vector<std::pair<std::string, std::vector<std::string>>> dynamic;  // file, its dynamic sources
    std::uint64_t analyze_limit = 0;
    std::optional<std::string> generated_at;
    std::optional<std::string> schema_name;
    std::optional<std::string> schema_version;
    std::optional<std::string> corvane_version;
    std::vector<CommandGap> missing_handlers;
    std::vector<CommandGap> unregistered_handlers;
    std::vector<CommandGap> unused_handlers;
    // Both halves have the same type, so swapping them would compile and silently exchange the two
    // numbers.
    std::pair<std::uint64_t, std::uint64_t> command_counts;  // frontend commands, backend handlers
    std::vector<CommandBridge> command_bridges;
    std::optional<std::string> open_base;
    // An absent tree and an empty one are different values: the rule for this member leaves the
    // key out for absence, not for an empty list.
    std::optional<std::vector<TreeNode>> tree;
    std::optional<GraphData> graph;
    std::optional<std::string> graph_warning;
    std::vector<AiInsight> insights;
    std::optional<std::string> git_branch;
    std::optional<std::string> git_commit;
    std::vector<PriorityTask> priority_tasks;
    std::vector<HubFile> hub_files;
    // Left empty in the copy that copy_report_sections_for_views makes. View code therefore takes
    // the crowds as a separate argument, as the audit panel does, and does not read them from its
    // section.
    std::vector<analyzer::findings::Crowd> crowds;
    std::vector<analyzer::findings::DeadExport> dead_exports;
    std::optional<DistReport> dist;
    std::optional<TwinsData> twins;
    std::vector<analyzer::findings::CoverageGap> coverage_gaps;
    // The type admits 0 to 255, and nothing here caps it at 100. Absent means no score is known,
    // and the audit panel then shows 50.
    std::optional<std::uint8_t> health_score;
    std::optional<RefactorPlanData> refactor_plan;
    std::optional<ContextAtlasInfo> context_atlas;
    // Compares every member, crowds included, so a section that has crowds is not equal to its
    // copy for the views, where that list is empty.
    bool operator==(const ReportSection&) const = default;
};
// Hands the visitor each member's key, a reference to the member and its rule. The reference is
// mutable because a reader fills the record through it. copy_report_sections_for_views also goes
// through these keys and runs the member copies side by side, so each line has to name a different
// member.
template <class V>
void describe(V& v, ReportSection& r) {
    v("root", r.root, rules::required);
    v("files_analyzed", r.files_analyzed, rules::required);
    v("total_loc", r.total_loc, rules::required);
    v("reexport_files_count", r.reexport_files_count, rules::required);
    v("dynamic_imports_count", r.dynamic_imports_count, rules::required);
    v("ranked_dups", r.ranked_dups, rules::required);
    v("cascades", r.cascades, rules::required);
    // With no strict cycles this key and the two after it are left out of the text, whereas a
    // required list such as ranked_dups is written even when empty.
    v("circular_imports", r.circular_imports, rules::omitted_when_empty);
    v("circular_import_classes", r.circular_import_classes, rules::omitted_when_empty);
    v("circular_import_risks", r.circular_import_risks, rules::omitted_when_empty);
    v("circular_import_counts", r.circular_import_counts, rules::omitted_when_absent);
    v("lazy_circular_imports", r.lazy_circular_imports, rules::omitted_when_empty);
    v("dynamic", r.dynamic, rules::required);
    v("analyze_limit", r.analyze_limit, rules::required);
    v("generated_at", r.generated_at, rules::omitted_when_absent);
    v("schema_name", r.schema_name, rules::omitted_when_absent);
    v("schema_version", r.schema_version, rules::omitted_when_absent);
    v("corvane_version", r.corvane_version, rules::omitted_when_absent);
    v("missing_handlers", r.missing_handlers, rules::required);
    v("unregistered_handlers", r.unregistered_handlers, rules::required);
    v("unused_handlers", r.unused_handlers, rules::required);
    v("command_counts", r.command_counts, rules::required);
    // Not required, unlike the handler lists above, so text without this key is not refused for
    // lacking it.
    v("command_bridges", r.command_bridges, rules::defaulted);
    // Nullable members keep their key and carry null when absent, while those under
    // omitted_when_absent lose the key altogether.
    v("open_base", r.open_base, rules::nullable);
    v("tree", r.tree, rules::omitted_when_absent);
    v("graph", r.graph, rules::nullable);
    v("graph_warning", r.graph_warning, rules::nullable);
    v("insights", r.insights, rules::required);
    v("git_branch", r.git_branch, rules::nullable);
    v("git_commit", r.git_commit, rules::nullable);
    v("priority_tasks", r.priority_tasks, rules::omitted_when_empty);
    v("hub_files", r.hub_files, rules::omitted_when_empty);
    // copy_report_sections_for_views compares this key with "crowds" to check the list in place
    // instead of copying it. Renaming it here alone would send the crowds down the ordinary
    // copying path.
    v("crowds", r.crowds, rules::omitted_when_empty);
    v("dead_exports", r.dead_exports, rules::omitted_when_empty);
    v("dist", r.dist, rules::omitted_when_absent);
    // Two names are given, "twins" for the member and "twins_data" as the written key, so a change
    // to either has to consider both.
    v("twins", r.twins, rules::Rules{.emit = rules::Emit::omit_when_absent, .absent = rules::Absent::none,
                                     .written_key = "twins_data"});
    v("coverage_gaps", r.coverage_gaps, rules::omitted_when_empty);
    // The rule is spelled out to add the width, which matches the eight-bit member. A number such
    // as 300 does not fit and is refused as out of range.
    v("health_score", r.health_score,
      rules::Rules{.emit = rules::Emit::omit_when_absent, .absent = rules::Absent::none, .width = rules::Width::u8});
    v("refactor_plan", r.refactor_plan, rules::omitted_when_absent);
    v("context_atlas", r.context_atlas, rules::omitted_when_absent);
}

}  // namespace corv::reports
