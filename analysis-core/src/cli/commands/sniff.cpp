/*
 * Runs up to three checks over one snapshot (exact twins, dead parrots, crowds), collects the
 * results in one report and prints it as text or JSON. The checks work on a file list taken from
 * the snapshot, and crowds also need its edges. Both are given up once the report is filled,
 * before the output is made.
 */
#include "cli/commands/sniff.h"

#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "findings/crowds/crowd_test_path.h"
#include "findings/crowds/detect_crowds.h"
#include "findings/sniff/sniff_report.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;

Exit run_sniff_command(const SniffCommand& command, const GlobalFlags& flags) {
    // Written before any work and whatever --quiet or --json say; being on stderr, it does not
    // disturb JSON on stdout.
    platform::write_stderr("[DEPRECATED] 'corv sniff' will be removed in 0.9. Use: corv findings\n");
    HandlerProgress progress = start_handler_progress(flags, "Sniffing for code smells...");
    const std::string root = command.path.value_or(".");
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    std::vector<snapshot::FileAnalysis> files = findings::take_working_files(snapshot->files, command.include_tests);

    findings::SniffReport report;
    // Each check is skipped when the "only" flag of another one is set. With `dead_only` alone,
    // this block and the crowds block are skipped and the middle one runs.
    if (!command.dead_only && !command.crowds_only) {
        report.twins = findings::find_exact_twins(files, command.include_tests, {},
                                                  snapshot::recorded_roots(*snapshot, {fs::path(root)}));
    }
    if (!command.twins_only && !command.crowds_only) {
        report.dead_parrots = findings::find_symbol_dead_parrots(files, command.include_tests).dead_parrots;
    }
    if (!command.dead_only && !command.twins_only) {
        std::vector<findings::Crowd> crowds = findings::detect_crowds(files, &snapshot->edges);
        if (command.min_crowd_size) {
            // The minimum is inclusive: with 3, a crowd of two members is dropped and one of three
            // stays.
            std::erase_if(crowds, [&](const findings::Crowd& crowd) { return crowd.members.size() < *command.min_crowd_size; });
        }
        report.crowds = std::move(crowds);
    }
    memory::leave_to_exit(std::move(files));
    memory::leave_to_exit(std::move(*snapshot));

    // The total is taken after the size filter, so dropped crowds are not counted.
    finish_handler_progress(progress, fmt::format("Found {} code smell(s)", findings::sniff_total(report)));
    platform::write_stdout(flags.json ? json::value_to_text(findings::sniff_to_json(report)) + "\n"
                                      : findings::render_sniff_text(report));
    return Exit{0};
}

}  // namespace corv::cli
