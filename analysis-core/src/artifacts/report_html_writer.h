// The report step's way to the HTML report file writer. The writer lives with
// the report's views, above this library, so the program registers it at
// start (as it does the tree-sitter analyser); a program that registers none
// cannot write a report, and says so.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "common/error/result.h"
#include "reports/model/report_section.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

// Writes `output` and its script files from the sections; `project_root`
// bounds where the writer looks for the project's context atlas.
using ReportHtmlWriter = Result<void> (*)(const std::filesystem::path& output,
                                          const std::vector<reports::ReportSection>& sections,
                                          const std::filesystem::path& project_root);

void register_report_html_writer(ReportHtmlWriter writer);

// The writer split in two: the page rendered now, the returned step writing
// it later with the outcome the writer would have at `turn`, which the step
// waits for with the page written under no name.
using PreparedReportHtmlWrite = std::function<Result<void>(const fs_utils::NamingGate& turn)>;
using ReportHtmlPreparer = PreparedReportHtmlWrite (*)(const std::filesystem::path& output,
                                                       const std::vector<reports::ReportSection>& sections,
                                                       const std::filesystem::path& project_root);

void register_report_html_preparer(ReportHtmlPreparer preparer);

// The registered writer's answer, or an Unsupported error when the program
// registered none.
// The registered preparer's step; without one, a step that calls
// `write_report_html_file` then, with `output`, `sections` and
// `project_root`, which must outlive it.
PreparedReportHtmlWrite prepare_report_html_file(const std::filesystem::path& output,
                                                 const std::vector<reports::ReportSection>& sections,
                                                 const std::filesystem::path& project_root);

Result<void> write_report_html_file(const std::filesystem::path& output,
                                    const std::vector<reports::ReportSection>& sections,
                                    const std::filesystem::path& project_root);

}  // namespace corv::analyzer
