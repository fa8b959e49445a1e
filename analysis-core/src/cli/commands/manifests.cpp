/*
 * Loads the snapshot of one root and prints the manifest summaries stored in its metadata, without
 * reading a manifest itself. The text form is built by a local helper that shows names only; the
 * JSON form is left to the snapshot's own writer.
 */
#include "cli/commands/manifests.h"

#include <string>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/json/writer.h"
#include "platform/stdio.h"
#include "snapshot/json_writer.h"

namespace corv::cli {

namespace {

std::string manifests_text(const std::vector<snapshot::ManifestSummary>& summaries) {
    // Only the text form has this line; with --json an empty list goes through the JSON writer
    // like any other.
    if (summaries.empty()) return "[corv][manifests] No manifest summaries found\n";
    const auto name_or_unnamed = [](const std::optional<std::string>& name) {
        return name ? *name : std::string("<unnamed>");
    };
    std::string text = "Manifest summaries:\n";
    for (const snapshot::ManifestSummary& summary : summaries) {
        text += "  Root: " + summary.root + "\n";
        if (summary.package_json) text += "    package.json: " + name_or_unnamed(summary.package_json->name) + "\n";
        if (summary.cargo_toml) text += "    Cargo.toml: " + name_or_unnamed(summary.cargo_toml->package_name) + "\n";
        if (summary.pyproject_toml) {
            const auto& pyproject = *summary.pyproject_toml;
            // The project name wins and the poetry name fills in only when it is absent; with
            // neither, the line reads `<unnamed>`.
            text += "    pyproject.toml: " +
                    name_or_unnamed(pyproject.project_name ? pyproject.project_name : pyproject.poetry_name) + "\n";
        }
    }
    return text;
}

}  // namespace

Exit run_manifests_command(const ManifestsCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Loading manifest summaries...");
    // Only the first path is used; further ones are ignored.
    const std::string root = command.paths.empty() ? std::string(".") : command.paths.front();
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(root, flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    finish_handler_progress(progress, "Manifest summaries ready");
    // A reference into the loaded snapshot, which therefore has to stay alive until the output is
    // written.
    const std::vector<snapshot::ManifestSummary>& summaries = snapshot->metadata.manifest_summary;
    if (!flags.json) {
        platform::write_stdout(manifests_text(summaries));
        return Exit{0};
    }
    std::string text;
    json::Writer writer(text);
    // The document is collected in `text` first, so a failure part way leaves stdout empty.
    if (Result<void> written = snapshot::write_manifest_summary_json(summaries, writer); !written) {
        platform::write_stderr(
            "[corv][error] Failed to serialize manifest summaries: " + render_display(written.error()) + "\n");
        return Exit{1};
    }
    platform::write_stdout(text + "\n");
    return Exit{0};
}

}  // namespace corv::cli
