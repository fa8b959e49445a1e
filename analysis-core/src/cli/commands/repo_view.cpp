/*
 * Canonicalises the project path, loads that project's snapshot, builds one document from the two
 * and prints it as JSON. A snapshot that cannot be had ends the run with status 1 and leaves
 * stdout empty.
 */
#include "cli/commands/repo_view.h"

#include <filesystem>
#include <string>

#include "artifacts/repo_view.h"
#include "cli/commands/snapshot_frame.h"
#include "common/json/value_writer.h"
#include "common/memory/leave_to_exit.h"
#include "platform/stdio.h"
#include "support/fs_utils.h"

namespace corv::cli {

Exit run_repo_view_command(const RepoViewCommand& command, const GlobalFlags& flags) {
    // The answer is JSON in every form: the snapshot step runs as under --json.
    GlobalFlags json_flags = flags;
    json_flags.json = true;
    HandlerProgress progress;
    const std::filesystem::path project =
        fs_utils::canonical_or_given(command.project && !command.project->empty() ? *command.project : ".");
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(project.native(), json_flags);
    if (!snapshot) {
        // `progress` was never given a spinner, so this takes the plain "[corv][error]" form.
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    const nlohmann::json document = analyzer::repo_view_document(*snapshot, project);
    // The document is complete by now, so the snapshot can be given up before printing.
    memory::leave_to_exit(std::move(*snapshot));
    platform::write_stdout(json::value_to_text(document) + "\n");
    return Exit{0};
}

}  // namespace corv::cli
