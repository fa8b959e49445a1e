/*
 * Reports the files git lists as changed between a revision and HEAD, with no scan and no
 * snapshot. One list feeds three output forms: a line of JSON per file, one JSON document, or
 * text. Errors go through the diff command's shared writer and give status 1.
 */
#include "cli/commands/diff_changed_files.h"

#include <string>

#include "cli/commands/diff.h"
#include "findings/snapshot_diff/changed_files_report.h"
#include "platform/stdio.h"
#include "snapshot/git_repository.h"

namespace corv::cli {

// `jsonl` is tested before `json`, so with both set the output is one line per file.
Exit summarize_changed_files(std::string_view since, bool jsonl, bool json) {
    snapshot::GitResult<snapshot::GitRepository> repository = snapshot::open_git_repository(".");
    if (!repository) {
        write_diff_error("Not a git repository: " + snapshot::render_git_error(repository.error()));
        platform::write_stderr("[corv][hint] --changed-files requires a git repository\n");
        return Exit{1};
    }
    // `since` is not resolved beforehand, so an unknown revision shows up as a failure of this
    // call; hence the hint about valid refs.
    auto changes = snapshot::list_changed_files_between_commits(*repository, since, "HEAD");
    if (!changes) {
        write_diff_error("Failed to summarize changed files from '" + std::string(since) +
                    "': " + snapshot::render_git_error(changes.error()));
        platform::write_stderr("[corv][hint] Provide a branch, tag, commit, or HEAD~N ref.\n");
        return Exit{1};
    }
    // Lines are written as they are made: if the third of five cannot be serialized, two are
    // already on stdout and the status is 1. An empty list writes nothing and succeeds.
    if (jsonl) {
        for (const snapshot::ChangedFile& change : *changes) {
            Result<std::string> line = analyzer::findings::render_changed_file_line(change);
            if (!line) {
                write_diff_error("Failed to serialize changed file: " + render_display(line.error()));
                return Exit{1};
            }
            platform::write_stdout(*line + "\n");
        }
        return Exit{0};
    }
    if (json) {
        // Unlike the line form, the document is complete before it is written, so a failure leaves
        // stdout empty.
        Result<std::string> document = analyzer::findings::render_changed_files_json(*changes, since);
        if (!document) {
            write_diff_error("Failed to serialize changed files: " + render_display(document.error()));
            return Exit{1};
        }
        platform::write_stdout(*document + "\n");
        return Exit{0};
    }
    platform::write_stdout(analyzer::findings::render_changed_files_text(*changes, since));
    return Exit{0};
}

}  // namespace corv::cli
