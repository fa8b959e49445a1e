// The report step of a run and the status lines around its artifacts: the
// HTML report written under a spinner and announced with its path, the
// "[OK]" success line, and the form in which a written path is shown.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/report_html_writer.h"
#include "common/error/result.h"
#include "reports/model/report_section.h"

namespace corv::analyzer {

// Creates the report's parent directory when it has one, writes the report
// (under a spinner unless `verbose`) and says where on stderr:
// "[OK] Report → <shown path>", or in verbose mode
// "[corvane][debug] wrote HTML to <shown path>". Failures keep their kind and
// say which step failed; nothing is printed for them.
Result<void> generate_html_report(const std::filesystem::path& output,
                                  const std::vector<reports::ReportSection>& sections, bool verbose,
                                  const std::filesystem::path& project_root);

// The second half of `generate_html_report`, for a page rendered ahead by
// `prepare_report_html_file`: the same directory, spinner and lines around
// `write`, the prepared step's run (or the wait for its outcome).
Result<void> write_prepared_html_report(const std::filesystem::path& output, const std::function<Result<void>()>& write,
                                        bool verbose);

// "[OK] <message>" on stderr; the mark is bold green when stdout takes colours.
void print_ok_line(std::string_view message);

// "./" and the rest when `path` lies under the current directory (component
// by component), else the path as it is; invalid UTF-8 shows as U+FFFD.
std::string display_relative_path(const std::filesystem::path& path);

}  // namespace corv::analyzer
