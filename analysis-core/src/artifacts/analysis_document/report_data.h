// The report data of one root (the HTML report's section): the analysis
// document's values in the report model's records plus the report-only
// values: total lines, directory tree, coverage gaps, twins block and health
// score. Insights, priority tasks and hub files stay empty until their
// builders exist; they join at the end of `build_report_section`.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "artifacts/agent_report/quick_wins.h"
#include "artifacts/analysis_document/analysis_document.h"
#include "findings/crowds/crowd.h"
#include "findings/cycles/cycle_classification.h"
#include "reports/model/report_section.h"

namespace corv::analyzer {

// The report's parts that read nothing but the root's records and lists, so
// that they are found side by side with the document's views.
struct ReportRecordParts {
    std::vector<reports::TreeNode> tree{};
    std::optional<reports::TwinsData> twins{};
    std::vector<reports::AiInsight> insights{};
    std::vector<reports::HubFile> hub_files{};
    QuickWinRecordFacts quick_wins{};
};

// What the builder computed for the report only.
struct ReportStageValues {
    findings::ImportCycles cycles{};
    findings::CycleClassCounts strict_cycle_counts{};                  // listed or not
    std::vector<findings::CycleClassification> strict_cycle_records{};  // by listed strict cycle
    std::vector<findings::Crowd> crowds{};
    std::optional<reports::GraphData> graph{};
    ReportRecordParts parts{};
};

// The steps that fill `parts`, each its own member, from `files` (the
// root's records) and the root's lists; they run in any order. `reads_run`
// says that `files` are all the run's records.
std::vector<std::function<void()>> report_record_part_steps(ReportRecordParts& parts,
                                                            const std::vector<snapshot::FileAnalysis>& files,
                                                            const RootScanResult& root, const AnalysisInputs& inputs,
                                                            const AnalysisOptions& options, bool reads_run);

// `document.root` lends its lists to the temporary snapshots and gets them
// back unchanged.
reports::ReportSection build_report_section(AnalysisDocument& document, const AnalysisOptions& options,
                                            ReportStageValues values);

}  // namespace corv::analyzer
