/*
 * Compares a git revision with the current tree by scanning the revision in a temporary worktree.
 * The revision is resolved to a commit id before anything is created, and that id serves every
 * later git step. The steps depend on each other: directory, checkout, scan, loading the stored
 * scan result, then the current snapshot. Failures there end the command with status 1, while a
 * missing changed-file list or missing commit details only make the comparison poorer. Cleanup
 * comes before the report is printed.
 */
#include "cli/commands/diff_auto_scan.h"

#include <optional>
#include <string>
#include <vector>

#include "cli/commands/diff.h"
#include "cli/commands/diff_worktree.h"
#include "cli/commands/snapshot_frame.h"
#include "cli/scan_config_from_options.h"
#include "findings/snapshot_diff/snapshot_comparison.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "scan/root_scan_settings.h"
#include "scan/scan_run.h"
#include "snapshot/git_repository.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace {

using snapshot::render_git_error;

// Progress lines and warnings, both silenced by --quiet.
struct Progress {
    bool quiet;
    // Writes the text as it is, so callers make repository and user text visible first, as with
    // `shown_since`.
    void note(std::string_view text) const {
        if (!quiet) platform::write_stderr("[corv] " + std::string(text) + "\n");
    }
    void warn(std::string_view text) const {
        if (!quiet) platform::write_stderr("[corv][warning] " + std::string(text) + "\n");
    }
};

// Turns a failed lookup into "no details", since commit details only add to the comparison and are
// not worth failing for.
std::optional<snapshot::CommitInfo> commit_or_none(const snapshot::GitRepository& repository,
                                                   std::string_view revision) {
    auto commit = snapshot::read_commit_info(repository, revision);
    if (!commit) return std::nullopt;
    return std::move(*commit);
}

// Everything after the revision resolved: the worktree lives no longer
// than this call.
Exit diff_against_worktree(const snapshot::GitRepository& repository, std::string_view since,
                           const std::string& commit_id, bool jsonl, const GlobalFlags& flags) {
    const Progress progress{flags.quiet};
    const std::string shown_since = output::visible(since);
    // Declared before the first step that can fail, so its lifetime covers every early return
    // below.
    DiffWorktree worktree(repository.work_tree_dir(), flags.quiet);

    progress.note("Creating temporary worktree for '" + shown_since + "'...");
    // The directory has to exist as our own before the checkout is added to it.
    if (Result<void> made = worktree.make_owned_dir(); !made) {
        write_diff_error("Failed to create temp directory: " + render_display(made.error()));
        return Exit{1};
    }
    if (auto added = worktree.add(since, commit_id); !added) {
        write_diff_error("Failed to create worktree: " + render_git_error(added.error()));
        platform::write_stderr("[corv][hint] Ensure branch exists and worktree can be created\n");
        return Exit{1};
    }

    progress.note("Scanning worktree...");
    // The scan and the load below must name the same directory: `run_scan` returns no snapshot, so
    // its result is picked up again from the worktree's stored one.
    const std::string root = worktree.path().native();
    if (Result<void> scanned =
            analyzer::run_scan({root}, analyzer::plain_scan_config(root, flags.verbose, stderr_notices()), {});
        !scanned) {
        write_diff_error("Failed to scan worktree: " + render_display(scanned.error()));
        return Exit{1};
    }
    Result<snapshot::Snapshot> base = snapshot::load_snapshot(worktree.path());
    if (!base) {
        write_diff_error("Failed to load worktree snapshot: " + render_display(base.error()));
        return Exit{1};
    }
    // Resolved only after the base is ready, so a revision that cannot be scanned fails before the
    // current tree is looked at.
    Result<snapshot::Snapshot> target = resolve_snapshot_for_root(".", flags);
    if (!target) {
        write_diff_error("Failed to load current snapshot: " + render_display(target.error()));
        return Exit{1};
    }

    // Stays empty when git cannot list the changes; the comparison then goes ahead after a
    // warning.
    std::vector<snapshot::ChangedFile> changes;
    // Starts from the resolved id, not from `since`: if a branch moves during the scan, the list
    // still begins at the commit that was checked out. It ends at HEAD, so it covers committed
    // changes.
    if (auto listed = snapshot::list_changed_files_between_commits(repository, commit_id, "HEAD"); listed) {
        changes = std::move(*listed);
    } else {
        progress.warn("Failed to get changed files: " + output::visible_lines(render_git_error(listed.error())));
    }
    const analyzer::findings::SnapshotComparison comparison = analyzer::findings::compare_snapshots(
        *base, *target, commit_or_none(repository, commit_id), commit_or_none(repository, "HEAD"), changes);

    // Both snapshots are in memory and compared by now, so the worktree can go before printing. If
    // removal does not succeed, only the note is left out; the report and its status are
    // unaffected.
    if (worktree.remove()) progress.note("Worktree cleaned up");
    return print_comparison(comparison, analyzer::findings::ComparisonView::AutoScanned, since, std::nullopt, jsonl,
                            flags);
}

}  // namespace

Exit run_auto_scanned_diff(std::string_view since, bool jsonl, const GlobalFlags& flags) {
    snapshot::GitResult<snapshot::GitRepository> repository = snapshot::open_git_repository(".");
    if (!repository) {
        write_diff_error("Not a git repository: " + render_git_error(repository.error()));
        platform::write_stderr("[corv][hint] --auto-scan-base requires a git repository\n");
        return Exit{1};
    }
    // A mistyped revision stops here, before any directory or worktree has been made.
    snapshot::GitResult<std::string> commit_id = snapshot::resolve_commit_id(*repository, since);
    if (!commit_id) {
        write_diff_error("Failed to resolve branch '" + std::string(since) + "': " + render_git_error(commit_id.error()));
        platform::write_stderr("[corv][hint] Ensure the branch/commit exists\n");
        return Exit{1};
    }
    // `repository` and `commit_id` are passed by reference and stay alive here until the call
    // returns.
    return diff_against_worktree(*repository, since, *commit_id, jsonl, flags);
}

}  // namespace corv::cli
