// The report data of one root (the HTML report's section): the analysis
// document's values in the report model's records plus the report-only
// values: total lines, directory tree, coverage gaps, twins block and health
// score. Insights, priority tasks and hub files stay empty until their
// builders exist; they join at the end of `build_report_section`.
#pragma once

#include <optional>
#include <vector>

#include "artifacts/analysis_document/analysis_document.h"
#include "findings/crowds/crowd.h"
#include "findings/cycles/cycles.h"
#include "reports/model/report_section.h"

namespace corv::analyzer {

// What the builder computed for the report only.
struct ReportStageValues {
    findings::ImportCycles cycles{};
    std::vector<findings::Crowd> crowds{};
    std::optional<reports::GraphData> graph{};
};

// `document.root` lends its lists to the temporary snapshots and gets them
// back unchanged.
reports::ReportSection build_report_section(AnalysisDocument& document, const AnalysisOptions& options,
                                            ReportStageValues values);

}  // namespace corv::analyzer
