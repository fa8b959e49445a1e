// Writes a run's HTML report: `report.html` and, beside it, the six
// graph-viewer scripts the page loads. The analysis side's sections reach
// the page as their JSON text reads back for the views (copied across when
// the copy holds exactly that, but for the crowds, read where they are:
// report_json.h); the project's context atlas, when one is found on the
// report's path, is attached to every section.
// Every file goes through the atomic writer, so a failed run leaves the
// previous report whole and no link is written through. Prints nothing;
// keeps nothing between calls (a program that ends soon may leave the last
// report's data to its end, common/memory/leave_to_exit.h).
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/error/result.h"
#include "reports/model/report_section.h"
#include "reports/src/report_page.h"
#include "support/fs_utils.h"

namespace corv::reports {

// The page's tree for its input; the writer puts the doctype in front.
using ReportPageView = std::function<html::Element(const ReportPageInput&)>;

// Creates the report's directory (and its ancestors) when the path names
// one, places the scripts there, then writes the report. `project_root`
// bounds the atlas lookup (atlas_lookup.h). Fails with the first error met:
// directory or file writes as the system reports them; a failed read-back of
// the sections as InvalidData "Failed to convert report sections for the
// views: " and the reader's message.
Result<void> write_report_html(const std::filesystem::path& output, const std::vector<ReportSection>& sections,
                               const std::filesystem::path& project_root);

// The same with the page made by `page` (the tests' recorder).
Result<void> write_report_html_with_page(const std::filesystem::path& output,
                                         const std::vector<ReportSection>& sections,
                                         const std::filesystem::path& project_root, const ReportPageView& page);

// The report rendered now (sections read back, atlas looked up, page made)
// and the step that writes it later, with the same outcome as
// `write_report_html` at its turn: the step writes the page under no name
// and waits for `turn`; then it places the scripts and names the page, made
// again (and written anew) when the atlas found then is not the one it was
// made with. A rendering failure is returned after the scripts are placed, a
// refused turn as the turn's error. The page's crowds are read from
// `sections` itself, so they must outlive the step.
using PreparedReportHtml = std::function<Result<void>(const fs_utils::NamingGate& turn)>;
PreparedReportHtml prepare_report_html(const std::filesystem::path& output,
                                       const std::vector<ReportSection>& sections,
                                       const std::filesystem::path& project_root);
PreparedReportHtml prepare_report_html_with_page(const std::filesystem::path& output,
                                                 const std::vector<ReportSection>& sections,
                                                 const std::filesystem::path& project_root,
                                                 const ReportPageView& page);

// Whether any section has Tauri command coverage to show: a command gap or
// bridge, or a non-zero command count.
bool has_tauri_commands(const std::vector<ReportSection>& sections);

}  // namespace corv::reports
