/*
 * Runs a fresh scan, turns its report or just the report's summary into JSON, and prints it with a
 * final newline. Nothing reaches stdout unless both the scan and the conversion succeeded.
 */
#include "cli/commands/findings.h"

#include "cli/scan_config_from_options.h"
#include "common/memory/leave_to_exit.h"
#include "findings/findings_payload/findings_json.h"
#include "platform/stdio.h"
#include "scan/findings_run.h"

namespace corv::cli {

CliEnd run_findings_command(const std::vector<std::string>& roots, const CliOptions& options, bool summary) {
    analyzer::findings::FindingsOptions findings_options;
    findings_options.library_example_globs = options.library_example_globs;
    findings_options.high_confidence = options.confidence == "high";
    Result<analyzer::findings::FindingsReport> report =
        analyzer::findings_of_fresh_scan(roots, scan_config_from_options(options), std::move(findings_options));
    if (!report) return Result<void>(report.take_error());
    Result<std::string> text = summary ? analyzer::findings::findings_summary_to_json(report->summary)
                                       : analyzer::findings::findings_to_json(*report);
    // The conversion error keeps its message but is reported under the InvalidData kind, while a
    // scan error above is passed on as it came.
    if (!text) return Result<void>(Error::custom(ErrorKind::InvalidData, render_display(text.error())));
    platform::write_stdout(*text + "\n");
    memory::leave_to_exit(std::move(*report));
    return Result<void>(success());
}

}  // namespace corv::cli
