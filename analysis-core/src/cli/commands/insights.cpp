/*
 * Turns a snapshot into a short list of insights and prints it as text or JSON. The snapshot is
 * first reshaped into scan results, from which three totals are counted; these and the file
 * records are what the insights are built from. Progress is finished before the list is written,
 * and a failure on the way gives status 1.
 */
#include "cli/commands/insights.h"

#include <fmt/format.h>
#include <string>
#include <vector>

#include "artifacts/agent_report/ai_insights.h"
#include "cli/commands/snapshot_frame.h"
#include "common/text/unicode.h"
#include "findings/command_gaps/command_pairing.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "scan/snapshot_scan_results.h"
#include "snapshot/json_writer.h"

namespace corv::cli {

namespace {

// The duplicate groups, cascades and missing handlers of the snapshot, as
// the scan would have counted them.
std::vector<reports::AiInsight> snapshot_insights(const snapshot::Snapshot& snapshot) {
    const analyzer::ScanResults results = analyzer::scan_results_without_records(snapshot);
    std::uint64_t duplicate_groups = 0;
    std::uint64_t cascades = 0;
    // The totals run over the root contexts: two contexts with 3 and 2 duplicate groups give 5.
    for (const analyzer::RootScanResult& root : results.contexts) {
        duplicate_groups += root.ranked_duplicates.size();
        cascades += root.reexport_cascades.size();
    }
    // The count needs no string evidence for unused handlers: no files.
    const std::uint64_t missing = analyzer::findings::pair_symbols_by_normalized_name(
                                      results.frontend_commands, results.backend_commands, std::nullopt, std::nullopt, {},
                                      snapshot::registered_handler_forms(snapshot.files))
                                      .missing.size();
    return analyzer::build_ai_insights(snapshot.files, duplicate_groups, cascades, missing);
}

std::string insights_text(const std::vector<reports::AiInsight>& insights) {
    if (insights.empty()) return "[corv][insights] No insights found\n";
    std::string text = "Insights:\n";
    for (const reports::AiInsight& insight : insights) {
        // Severity "high", title "T" and message "M" give "  - [HIGH] T: M". The newline is added
        // after output::visible, so that call sees only the text of the insight.
        text += output::visible(
                    fmt::format("  - [{}] {}: {}", text::to_upper(insight.severity), insight.title, insight.message)) +
                "\n";
    }
    return text;
}

}  // namespace

Exit run_insights_command(const InsightsCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Collecting insights...");
    // One root is read: the first path given, or the current directory when there is none.
    const std::string root = command.paths.empty() ? std::string(".") : command.paths.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const std::vector<reports::AiInsight> insights = snapshot_insights(*snapshot);
    finish_handler_progress(progress, fmt::format("Found {} insight(s)", insights.size()));
    if (!flags.json) {
        platform::write_stdout(insights_text(insights));
        return Exit{0};
    }
    // An empty list is serialized like any other; the "No insights found" sentence belongs to the
    // text form.
    Result<std::string> text = snapshot::to_pretty_json(insights);
    // On failure stdout stays empty, so a consumer of the JSON never gets half a document.
    if (!text) {
        platform::write_stderr("[corv][error] Failed to serialize insights: " + render_display(text.error()) + "\n");
        return Exit{1};
    }
    platform::write_stdout(*text + "\n");
    return Exit{0};
}

}  // namespace corv::cli
