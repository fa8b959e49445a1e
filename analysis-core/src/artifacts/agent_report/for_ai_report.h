// The agent report: what an agent reads first about a scanned project (size,
// finding counts, a one-line verdict, the health score and its breakdown),
// one entry per root with the command that slices it, the quick wins,
// priority tasks and hub files, and the bundle of detailed findings. Built
// from what the run holds in memory; it reads the roots' ignore files and the
// project's TypeScript and JavaScript sources and writes nothing.
#pragma once

#include <cstdint>
#include <future>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/agent_report/for_ai_bundle.h"
#include "artifacts/agent_report/quick_wins.h"
#include "findings/barrels/barrel_chaos.h"
#include "findings/dead_exports/dead_exports.h"
#include "reports/model/advice_records.h"
#include "reports/model/report_section.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

struct HealthDetailItem {
    static constexpr std::string_view record_name = "HealthDetailItem";
    std::string kind{};
    std::string target{};
    std::optional<std::string> location{};
    bool operator==(const HealthDetailItem&) const = default;
};
template <class V>
void describe(V& v, HealthDetailItem& r) {
    v("kind", r.kind, reports::rules::required);
    v("target", r.target, reports::rules::required);
    v("location", r.location, reports::rules::omitted_when_absent);
}

struct HealthDetailGroup {
    static constexpr std::string_view record_name = "HealthDetailGroup";
    std::uint64_t count = 0;
    double penalty = 0.0;  // written null when not finite
    std::vector<HealthDetailItem> items{};
    bool operator==(const HealthDetailGroup&) const = default;
};
template <class V>
void describe(V& v, HealthDetailGroup& r) {
    v("count", r.count, reports::rules::required);
    v("penalty", r.penalty, reports::rules::required);
    v("items", r.items, reports::rules::omitted_when_empty);
}

struct HealthDetails {
    static constexpr std::string_view record_name = "HealthDetails";
    HealthDetailGroup certain{};
    HealthDetailGroup high{};
    HealthDetailGroup smell{};
    bool operator==(const HealthDetails&) const = default;
};
template <class V>
void describe(V& v, HealthDetails& r) {
    v("certain", r.certain, reports::rules::required);
    v("high", r.high, reports::rules::required);
    v("smell", r.smell, reports::rules::required);
}

// The project's files are all in languages without semantic analysis, so
// the score speaks only for what was parsed.
struct CoverageWarning {
    static constexpr std::string_view record_name = "CoverageWarning";
    std::string kind = "no_semantic_code_languages";
    std::uint64_t files_analyzed = 0;
    std::vector<std::string> parsed_languages{};  // sorted
    std::string message{};
    bool operator==(const CoverageWarning&) const = default;
};
template <class V>
void describe(V& v, CoverageWarning& r) {
    v("kind", r.kind, reports::rules::required);
    v("files_analyzed", r.files_analyzed, reports::rules::required);
    v("parsed_languages", r.parsed_languages, reports::rules::required);
    v("message", r.message, reports::rules::required);
}

struct ForAiSummary {
    static constexpr std::string_view record_name = "ForAiSummary";
    std::uint64_t files_analyzed = 0;
    std::uint64_t total_loc = 0;
    std::uint64_t dead_exports = 0;
    std::uint64_t duplicate_exports = 0;
    std::uint64_t circular_imports = 0;
    std::uint64_t missing_handlers = 0;
    std::uint64_t unregistered_handlers = 0;
    std::uint64_t unused_handlers = 0;
    std::uint64_t unused_high_confidence = 0;
    std::uint64_t cascade_imports = 0;
    std::uint64_t dynamic_imports = 0;
    std::uint64_t twins_dead_parrots = 0;
    std::uint64_t twins_same_language = 0;
    std::uint64_t twins_cross_language = 0;
    std::uint64_t indexed_params = 0;
    std::uint64_t functions_with_params = 0;
    std::string priority{};  // the verdict line
    std::uint8_t health_score = 100;
    std::optional<HealthDetails> health_details{};
    std::optional<double> normalized_density{};
    std::optional<CoverageWarning> coverage_warning{};
    bool operator==(const ForAiSummary&) const = default;
};
template <class V>
void describe(V& v, ForAiSummary& r) {
    namespace rules = reports::rules;
    v("files_analyzed", r.files_analyzed, rules::required);
    v("total_loc", r.total_loc, rules::required);
    v("dead_exports", r.dead_exports, rules::required);
    v("duplicate_exports", r.duplicate_exports, rules::required);
    v("circular_imports", r.circular_imports, rules::required);
    v("missing_handlers", r.missing_handlers, rules::required);
    v("unregistered_handlers", r.unregistered_handlers, rules::required);
    v("unused_handlers", r.unused_handlers, rules::required);
    v("unused_high_confidence", r.unused_high_confidence, rules::required);
    v("cascade_imports", r.cascade_imports, rules::required);
    v("dynamic_imports", r.dynamic_imports, rules::required);
    v("twins_dead_parrots", r.twins_dead_parrots, rules::required);
    v("twins_same_language", r.twins_same_language, rules::required);
    v("twins_cross_language", r.twins_cross_language, rules::required);
    v("indexed_params", r.indexed_params, rules::required);
    v("functions_with_params", r.functions_with_params, rules::required);
    v("priority", r.priority, rules::required);
    v("health_score", r.health_score, rules::required_u8);
    v("health_details", r.health_details, rules::omitted_when_absent);
    v("normalized_density", r.normalized_density, rules::omitted_when_absent);
    v("coverage_warning", r.coverage_warning, rules::omitted_when_absent);
}

struct ForAiSection {
    static constexpr std::string_view record_name = "ForAiSection";
    std::string id{};  // "section-<index>"
    std::string root{};
    std::uint64_t files = 0;
    std::uint64_t loc = 0;     // over the section's graph nodes
    std::uint64_t issues = 0;  // handler gaps and duplicate groups
    std::string slice_cmd{};
    bool operator==(const ForAiSection&) const = default;
};
template <class V>
void describe(V& v, ForAiSection& r) {
    v("id", r.id, reports::rules::required);
    v("root", r.root, reports::rules::required);
    v("files", r.files, reports::rules::required);
    v("loc", r.loc, reports::rules::required);
    v("issues", r.issues, reports::rules::required);
    v("slice_cmd", r.slice_cmd, reports::rules::required);
}

struct ForAiReport {
    static constexpr std::string_view record_name = "ForAiReport";
    std::string project{};
    std::string generated_at{};
    ForAiSummary summary{};
    std::vector<ForAiSection> sections{};
    std::vector<QuickWin> quick_wins{};
    std::vector<reports::PriorityTask> priority_tasks{};
    std::vector<reports::HubFile> hub_files{};
    ForAiBundle bundle{};
    bool operator==(const ForAiReport&) const = default;
};
template <class V>
void describe(V& v, ForAiReport& r) {
    v("project", r.project, reports::rules::required);
    v("generated_at", r.generated_at, reports::rules::required);
    v("summary", r.summary, reports::rules::required);
    v("sections", r.sections, reports::rules::required);
    v("quick_wins", r.quick_wins, reports::rules::required);
    v("priority_tasks", r.priority_tasks, reports::rules::required);
    v("hub_files", r.hub_files, reports::rules::required);
    v("bundle", r.bundle, reports::rules::required);
}

// What the report takes from the records alone, so that a caller may find
// it before the sections are ready: the dead exports and dead parrots
// counted, the barrel issues counted, the hub files and what the quick wins
// read of the records.
struct ForAiRecordFacts {
    // The snapshot's edges, along which the sections' cycles are classified
    // for the health score; the snapshot outlives the report's building.
    const std::vector<snapshot::GraphEdge>* edges = nullptr;
    std::uint64_t dead_exports = 0;
    std::uint64_t dead_parrots = 0;
    std::uint64_t barrel_issues = 0;
    std::vector<reports::HubFile> hub_files{};
    QuickWinRecordFacts quick_wins{};
};

// The record facts a caller has from elsewhere, so that they are not found
// again.
struct RecordFactsKnown {
    // The dead exports counted by a judge of the same files under the same
    // settings.
    std::optional<std::uint64_t> dead_exports{};
    // The dead parrots, barrel issues and hub files are left to
    // `take_section_record_facts`.
    bool from_section = false;
    // The barrel analysis of the snapshot's files and edges.
    const std::shared_future<findings::BarrelChaos>* barrels = nullptr;
    // The quick wins' facts of the files.
    const std::shared_future<QuickWinRecordFacts>* quick_wins = nullptr;
};

// `snapshot` names the roots whose ignore files give the dead-export allow
// list and feeds the barrel check; `dead_usage`, when given, is the
// dead-export usage index of `files`, built by the caller for other passes.
ForAiRecordFacts for_ai_record_facts(const std::vector<snapshot::FileAnalysis>& files,
                                     const snapshot::Snapshot& snapshot,
                                     const findings::DeadExportUsage* dead_usage = nullptr,
                                     const RecordFactsKnown& known = {});

// Takes the dead parrots and barrel issues counted and the hub files from
// `section`, built over the very files and edges of the facts' snapshot;
// false when the section has no twins block to take them from.
bool take_section_record_facts(ForAiRecordFacts& facts, const reports::ReportSection& section);

// `project` is the label written as `project` and the directory the lints
// read the file records' paths under. The first form finds the record facts
// of `files` and `snapshot` itself; the second takes them found already, and
// the bundle's lint issues too when `lints` holds them.
ForAiReport build_for_ai_report(const std::string& project, const std::vector<reports::ReportSection>& sections,
                                const std::vector<snapshot::FileAnalysis>& files, const snapshot::Snapshot& snapshot);
ForAiReport build_for_ai_report(const std::string& project, const std::vector<reports::ReportSection>& sections,
                                const std::vector<snapshot::FileAnalysis>& files, ForAiRecordFacts facts,
                                std::optional<BundleLints> lints = std::nullopt);

// The summary's verdict line: the first finding class that needs work; the
// handler rows only for a Tauri project.
std::string verdict_line(const ForAiSummary& summary, bool tauri_project);

}  // namespace corv::analyzer
