/*
 * Dispatches a diff to one of its modes and implements the two that work on stored snapshots.
 * Those load the base first, then the target, and either report only new problems or print the
 * full comparison. The error writer and the comparison printer are shared with the git-based
 * modes. Their statuses differ: new problems make the command fail, while a plain comparison
 * succeeds whatever it finds.
 */
#include "cli/commands/diff.h"

#include <filesystem>

#include "cli/commands/diff_auto_scan.h"
#include "cli/commands/diff_changed_files.h"
#include "cli/commands/snapshot_frame.h"
#include "findings/snapshot_diff/new_problems.h"
#include "findings/snapshot_diff/new_problems_report.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace fs = std::filesystem;
using analyzer::findings::ComparisonView;
using analyzer::findings::SnapshotComparison;

namespace {

Result<snapshot::Snapshot> load_named_snapshot(const std::string& root) {
    return snapshot::load_snapshot(fs::path(root));
}

// Returns 1 when the target has at least one new problem, in text and JSON alike, so a script can
// test the status without parsing the output. A document that cannot be serialized also gives 1,
// with nothing on stdout.
Exit report_new_problems(const snapshot::Snapshot& base, const snapshot::Snapshot& target, const DiffCommand& command,
                         const GlobalFlags& flags) {
    // Has to name the same place the target snapshot was taken from: `to` when given, else the
    // current directory. Each snapshot is searched with its own recorded roots.
    const std::vector<fs::path> target_root{command.to ? fs::path(*command.to) : fs::path(".")};
    const analyzer::findings::NewProblems problems = analyzer::findings::find_new_problems(
        base, snapshot::recorded_roots(base, {fs::path(command.since)}), target, snapshot::recorded_roots(target, target_root));
    const std::uint32_t status = problems.total() > 0 ? 1 : 0;
    if (!command.jsonl && !flags.json) {
        platform::write_stdout(analyzer::findings::render_new_problems_text(problems, command.since, command.to));
        return Exit{status};
    }
    // `jsonl` decides the style, so it gives the compact form even when --json is set as well.
    Result<std::string> document = analyzer::findings::render_new_problems_json(
        problems, command.since, command.to, command.jsonl ? json::Style::compact : json::Style::pretty);
    if (!document) {
        write_diff_error("Failed to serialize problems: " + render_display(document.error()));
        return Exit{1};
    }
    platform::write_stdout(*document + "\n");
    return Exit{status};
}

// The base is loaded first, so a wrong `since` is reported before any work on the target begins.
Exit compare_cached_snapshots(const DiffCommand& command, const GlobalFlags& flags) {
    Result<snapshot::Snapshot> base = load_named_snapshot(command.since);
    if (!base) {
        write_diff_error("Failed to load snapshot from '" + command.since + "': " + render_display(base.error()));
        platform::write_stderr("[corv][hint] Provide a valid snapshot path or run 'corv scan' first.\n");
        return Exit{1};
    }
    // A named target is loaded just like the base; only the current tree is resolved with the
    // global flags.
    Result<snapshot::Snapshot> target = command.to ? load_named_snapshot(*command.to)
                                                   : resolve_snapshot_for_root(".", flags);
    if (!target) {
        write_diff_error(command.to ? "Failed to load snapshot from '" + *command.to + "': " + render_display(target.error())
                               : "Failed to load current snapshot: " + render_display(target.error()));
        return Exit{1};
    }
    // Leaves before the full comparison, which this mode does not use.
    if (command.problems_only) return report_new_problems(*base, *target, command, flags);
    // Commit details and the changed-file list are left empty: this mode compares two snapshots
    // without asking git.
    const SnapshotComparison comparison = analyzer::findings::compare_snapshots(*base, *target, std::nullopt, std::nullopt, {});
    return print_comparison(comparison, ComparisonView::Snapshots, command.since, command.to, command.jsonl, flags);
}

}  // namespace

// The whole message is made visible here, so callers can join raw paths and revisions into it.
void write_diff_error(std::string_view message) {
    platform::write_stderr("[corv][error] " + output::visible_lines(message) + "\n");
}

// Differences do not affect the status: 0 means the report was written. The text form has no
// failure path; only the JSON forms can return 1.
Exit print_comparison(const SnapshotComparison& comparison, ComparisonView view, std::string_view from,
                      const std::optional<std::string>& to, bool jsonl, const GlobalFlags& flags) {
    if (!jsonl && !flags.json) {
        platform::write_stdout(analyzer::findings::render_comparison_text(comparison, view, from, to));
        return Exit{0};
    }
    Result<std::string> document =
        analyzer::findings::snapshot_comparison_to_json(comparison, jsonl ? json::Style::compact : json::Style::pretty);
    if (!document) {
        write_diff_error("Failed to serialize diff: " + render_display(document.error()));
        return Exit{1};
    }
    platform::write_stdout(*document + "\n");
    return Exit{0};
}

// The first two modes receive only `since` and output settings, so `to` and `problems_only` matter
// only in the last call.
Exit run_diff_command(const DiffCommand& command, const GlobalFlags& flags) {
    if (command.auto_scan_base) return run_auto_scanned_diff(command.since, command.jsonl, flags);
    if (command.changed_files) return summarize_changed_files(command.since, command.jsonl, flags.json);
    return compare_cached_snapshots(command, flags);
}

}  // namespace corv::cli
