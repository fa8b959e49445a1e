/*
 * Runs the audit from snapshot to output. The snapshot of one root is resolved and condensed into
 * an AuditFindings, and everything after that works from the findings alone. With JSON the
 * findings are printed and the command ends without touching the disk. Otherwise they are rendered
 * as a report or a checklist, saved in the artifact directory, summed up on stdout and, unless
 * switched off, opened. A failed snapshot or a failed write gives exit 1.
 */
#include "cli/commands/audit.h"

#include <fmt/format.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <system_error>

#include "artifacts/analysis_artifacts.h"
#include "cli/commands/audit_findings.h"
#include "cli/commands/audit_json.h"
#include "cli/commands/audit_markdown.h"
#include "cli/commands/handler_helpers.h"
#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "output/paint.h"
#include "output/visible_text.h"
#include "platform/open_file.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "snapshot/project_root.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;
using output::Tint;

namespace {

// The text takes 10 characters and a terminating null, so 16 bytes are enough. strftime returns 0
// when nothing was written, and then, as when the local time cannot be had, the checklist is dated
// "unknown" instead of failing the audit.
std::string local_date() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    char text[16] = {};
    if (localtime_r(&now, &local) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d", &local) == 0) return "unknown";
    return text;
}

std::string terminal_summary(const AuditFindings& found, const fs::path& written, const output::Painter& paint) {
    std::string out = fmt::format("\n{}\n\n", paint(Tint::Bold, "Audit Summary"));
    // Orphans are left out here; the report's total counts them.
    const StructuralFindings& structure = found.structure;
    // Crowds are not part of this sum either. The lines further down break out parts of it, so
    // they add nothing to the number: breaking cycles and high-confidence dead exports are already
    // counted here.
    const std::uint64_t issues =
        structure.cycle_kinds.total() + structure.dead.size() + structure.twins.size() + found.shadows.size();
    out += fmt::format("  Files: {}  |  LOC: {}  |  Issues: {}\n", cyan_count(found.file_count, paint.colored()),
                       cyan_count(found.total_loc, paint.colored()),
                       issues == 0 ? paint(Tint::Green, "0") : paint(Tint::Yellow, std::to_string(issues)));
    if (structure.cycle_kinds.breaking > 0) {
        out += fmt::format("  {} {} breaking cycles\n", paint(Tint::Red, "[!]"),
                           paint(Tint::Red, std::to_string(structure.cycle_kinds.breaking)));
    }
    if (structure.dead_high > 0) {
        out += fmt::format("  {} {} high-confidence dead exports\n", paint(Tint::Yellow, "[~]"),
                           paint(Tint::Yellow, std::to_string(structure.dead_high)));
    }
    if (!structure.twins.empty()) {
        out += fmt::format("  {} {} duplicate symbol groups\n", paint(Tint::Blue, "[i]"),
                           paint(Tint::Blue, std::to_string(structure.twins.size())));
    }
    out += fmt::format("\n{} {}\n\n", paint(Tint::Green, "Report saved:"),
                       paint(Tint::Cyan, output::visible(written.string())));
    return out;
}

}  // namespace

Exit run_audit_command(const AuditCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Running full audit...");
    // Just the first root is audited, and the current directory stands in when none is given. The
    // same string later picks the project whose artifact directory receives the report.
    const std::string root = command.roots.empty() ? std::string(".") : command.roots.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const AuditFindings found = gather_audit_findings(*snapshot, root, command.include_tests, flags);
    // The snapshot is moved away here, so nothing below may read it. This has to stay after the
    // gathering, which walks its files.
    memory::leave_to_exit(std::move(*snapshot));
    finish_handler_progress(progress, "Audit complete");

    if (flags.json) {
        platform::write_stdout(json::value_to_text(audit_to_json(found, command.limit)) + "\n");
        return Exit{0};
    }

    const output::Painter paint(platform::use_color(flags.color, platform::Stream::Stdout));
    const StructuralFindings& structure = found.structure;
    // Only the full report shows the score; the checklist is rendered without it.
    const std::uint8_t score = audit_health_score(structure.cycle_kinds.breaking, structure.cycle_kinds.structural,
                                                  structure.dead_high, structure.twins.size());
    const std::string document = command.todos ? render_audit_todos(found, command.limit, local_date())
                                               : render_audit_report(found, command.limit, score);
    const fs::path directory =
        analyzer::artifact_dir_for_root(snapshot::pick_project_root({fs::path(root)}, false));
    // An error here is not reported by itself. The write below decides whether the command fails,
    // and its message is the one the user sees.
    std::error_code ignored;
    fs::create_directories(directory, ignored);
    // The names are fixed, so a new run takes the place of the earlier document of the same kind,
    // while report and checklist can lie side by side.
    const fs::path written = directory / (command.todos ? "audit_todos.md" : "audit_report.md");
    if (Result<void> saved = fs_utils::write_file_atomic(written, document); !saved) {
        platform::write_stderr(paint(Tint::Red, "Failed to write report: " + output::visible_lines(render_display(saved.error()))) +
                               "\n");
        return Exit{1};
    }
    platform::write_stdout(terminal_summary(found, written, paint));
    // A missing or failing opener leaves the written report as it is.
    if (!command.no_open) (void)platform::open_with_default_application(written.string());
    return Exit{0};
}

}  // namespace corv::cli
