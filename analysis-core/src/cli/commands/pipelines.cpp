/*
 * Loads one root's snapshot, derives the pipeline summary from its file records and prints it.
 * Text and JSON are both made from the same summary document, so they cannot disagree.
 */
#include "cli/commands/pipelines.h"

#include <string>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "findings/pipelines/event_pipelines.h"
#include "findings/pipelines/pipeline_summary_text.h"
#include "platform/stdio.h"

namespace corv::cli {

Exit run_pipelines_command(const PipelinesCommand& command, const GlobalFlags& flags) {
    namespace findings = analyzer::findings;
    HandlerProgress progress = start_handler_progress(flags, "Building pipeline summary...");
    // Paths after the first are ignored.
    const std::string root = command.paths.empty() ? std::string(".") : command.paths.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const findings::PipelineSummary summary = findings::analyze_file_pipelines(snapshot->files);
    finish_handler_progress(progress, "Pipeline summary ready");
    // Cut chains are reported on stderr, so stdout still carries one parseable document under
    // --json, and they do not change the exit code.
    if (!summary.cut_chains.empty()) platform::write_stderr(findings::cut_chain_warnings(summary.cut_chains));
    platform::write_stdout(flags.json ? json::value_to_text(summary.document) + "\n"
                                      : findings::pipeline_summary_text(summary.document));
    return Exit{0};
}

}  // namespace corv::cli
