/*
 * Scans the roots, gathers the files of all of them in one list and traces a single handler
 * through that list and the frontend commands, so a definition in one root can be matched with
 * calls in another.
 */
#include "cli/classic/handler_trace_mode.h"

#include "cli/scan_config_from_options.h"
#include "findings/handler_trace/handler_trace.h"
#include "platform/stdio.h"
#include "scan/parallel_roots.h"
#include "scan/scan_context.h"

namespace corv::cli {

Result<void> trace_command_handler(const std::vector<std::string>& roots, const std::string& handler,
                                   const CliOptions& options) {
    const std::vector<std::string> scanned = roots.empty() ? std::vector<std::string>{"."} : roots;
    const analyzer::ScanContext context =
        analyzer::build_scan_context(scanned, scan_config_from_options(options), nullptr);
    Result<analyzer::ScanResults> scan = analyzer::scan_roots_parallel(context);
    if (!scan) return scan.take_error();
    std::vector<snapshot::FileAnalysis> files;
    // Files are moved out of the contexts, which is why the loop variable is not const; nothing
    // below reads them there again.
    for (analyzer::RootScanResult& root : scan->contexts) {
        std::move(root.files.begin(), root.files.end(), std::back_inserter(files));
    }
    const analyzer::findings::TraceResult result =
        analyzer::findings::trace_handler(handler, files, scan->frontend_commands);
    // Formats other than JSON get the text form.
    platform::write_stdout(options.output == output::OutputFormat::Json
                               ? analyzer::findings::trace_result_json(result)
                               : analyzer::findings::trace_result_text(result));
    return success();
}

}  // namespace corv::cli
