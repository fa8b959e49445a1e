// build_analysis_json: one root's scan result in, that root's analysis
// document (full or agent payload), console summary or JSON line out, and,
// when asked, its report data. Runs on the caller's thread and keeps nothing
// between calls; nothing is printed here: the caller prints `output`.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "artifacts/analysis_document/analysis_document.h"
#include "artifacts/analysis_document/analysis_inputs.h"
#include "artifacts/analysis_document/root_scan_result.h"
#include "reports/model/report_section.h"

namespace corv::analyzer {

struct AnalysisJsonResult {
    // JSON mode: the root's document, ready to write at any depth.
    std::vector<AnalysisDocument> documents;
    // Text mode: the console summary; JSON-lines mode: the compact document
    // and a line feed.
    std::string output;
    std::optional<reports::ReportSection> report;
};

// `root_index` is the root's 0-based place among the run's roots. The
// documents refer to `inputs`, which must outlive them, and to
// `shared_files` when given: the root's files, in place of `root`'s own, for
// a run whose records all are this root's. `take_report`, when given, takes
// the report data as soon as it is made, while the document's own views may
// still be found, and the result holds none.
AnalysisJsonResult build_analysis_json(std::size_t root_index, RootScanResult root, const AnalysisOptions& options,
                                       const AnalysisInputs& inputs,
                                       const std::vector<snapshot::FileAnalysis>* shared_files = nullptr,
                                       const std::function<void(reports::ReportSection)>& take_report = {});

// The import edges of records without recorded edges: per file its resolved
// imports, then its resolved re-exports (labelled as `import_edge` and `reexport_edge` do).
std::vector<snapshot::GraphEdge> derive_import_edges(const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::analyzer
