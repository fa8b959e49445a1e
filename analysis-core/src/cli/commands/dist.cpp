/*
 * Takes the bundle check from its arguments to the printed result. analyze() checks the inputs,
 * loads the enclosing project's snapshot, collects the source maps and computes the report.
 * run_dist_command() then serialises that report if JSON is wanted, refreshes the project's
 * artifacts, writes the requested report file and prints the result last. Warnings and errors go
 * to stderr, the result to stdout. A failed analysis, serialisation or report file ends with exit
 * 1, while a failed artifact refresh is only a warning.
 */
#include "cli/commands/dist.h"

#include <fmt/format.h>

#include <filesystem>
#include <system_error>

#include "artifacts/analysis_artifacts.h"
#include "cli/commands/dist_artifacts.h"
#include "cli/commands/snapshot_frame.h"
#include "common/paths/paths.h"
#include "findings/dist/bundle_distribution.h"
#include "findings/dist/dist_report_json.h"
#include "findings/dist/dist_summary.h"
#include "findings/dist/source_map_collection.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/project_root.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

// Keeps the whole project's snapshot, not the copy narrowed to the source directory, because the
// artifacts are later rewritten for the whole project.
struct Analysis {
    fs::path project_root;
    snapshot::Snapshot snapshot;
    reports::DistReport report;
};

Error failure(std::string message) { return Error::custom(ErrorKind::Other, std::move(message)); }

// Exactly the source directory's root, as the check needs it; a rescan
// gives nothing else unless the scan itself went wrong.
bool has_exact_root(const snapshot::Snapshot& snapshot, const fs::path& root) {
    // Both sides pass through root_keys with the same base, so keys are compared with keys and not
    // with the raw recorded spelling.
    const std::vector<fs::path> recorded(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end());
    return session::root_keys(recorded, root) == session::root_keys({root}, root);
}

// The snapshot's files under the source directory, named as the snapshot
// names them (relative to the project root); the whole snapshot when the
// source directory is the project root.
snapshot::Snapshot files_under(const snapshot::Snapshot& whole, const fs::path& project_root,
                               const fs::path& src_dir) {
    // A copy, since the caller still needs every file for the artifacts; only the file list is
    // narrowed and the metadata stays that of the project.
    snapshot::Snapshot scoped = whole;
    // The relation is worked out from the path text alone: root /p and source /p/web/src give
    // "web/src", and equal paths give ".".
    const std::string folder = paths::to_slash(paths::from_native(src_dir.lexically_relative(project_root)));
    if (folder.empty() || folder == ".") return scoped;
    std::erase_if(scoped.files, [&folder](const snapshot::FileAnalysis& file) {
        // The character after the prefix must be a slash, or a sibling would slip in: for "src",
        // "src/a.ts" stays and "src2/a.ts" goes. The size test keeps an entry that equals the
        // folder name itself.
        return !(file.path.starts_with(folder) && (file.path.size() == folder.size() || file.path[folder.size()] == '/'));
    });
    return scoped;
}

Result<Analysis> analyze(const DistCommand& command, const GlobalFlags& flags) {
    // The cheap argument checks come first, so a wrong path or a missing map is reported before
    // any snapshot is loaded or scanned.
    if (command.source_maps.empty()) return failure("At least one source map is required");
    std::error_code error;
    const fs::file_status status = fs::status(command.src, error);
    if (!fs::exists(status)) return failure("Source directory does not exist: " + command.src);
    if (!fs::is_directory(status)) return failure("Source path is not a directory: " + command.src);

    Analysis analysis;
    // A source directory inside a project is read through the project's
    // snapshot, and what this command writes goes to the project: never a
    // snapshot or `.corvane/` of the sub-folder's own.
    const fs::path src_dir = snapshot::path_directory(command.src);
    analysis.project_root = snapshot::enclosing_project_root(src_dir);
    Result<snapshot::Snapshot> loaded = load_snapshot_of_exact_root(analysis.project_root, flags);
    if (!loaded) return failure("Failed to scan source directory: " + render_display(loaded.error()));
    if (!has_exact_root(*loaded, analysis.project_root)) {
        return failure("Snapshot scope mismatch after scan: expected exact root '" +
                       paths::from_native(analysis.project_root) + "'");
    }
    analysis.snapshot = std::move(*loaded);

    Result<analyzer::dist::CollectedMaps> maps =
        analyzer::dist::collect_source_maps(command.source_maps, analysis.project_root);
    if (!maps) return maps.take_error();
    for (const std::string& link : maps->skipped_links) {
        platform::write_stderr("[corv][warn] skipped source map link outside the project: " + output::visible(link) +
                               "\n");
    }
    // One broken map among those a directory holds costs only itself.
    const auto leave_out_unreadable = [&named = maps->named](const fs::path& map, const Error& error) {
        // A map in `named` returns false without a warning here, so its error is left to the
        // analysis; any other map is warned about and left out.
        if (named.contains(map)) return false;
        platform::write_stderr("[corv][warn] skipped source map " + output::visible(paths::from_native(map)) + ": " +
                               output::visible(render_display(error)) + "\n");
        return true;
    };
    // Only the `paths` member is moved out of `maps`. The callback holds a reference to `named`,
    // so `maps` must stay alive until this call returns.
    Result<reports::DistReport> report = analyzer::dist::analyze_bundle_distribution(
        {.source_maps = std::move(maps->paths), .src_dir = command.src, .leave_out_unreadable = leave_out_unreadable},
        files_under(analysis.snapshot, analysis.project_root, src_dir));
    if (!report) return report.take_error();
    analysis.report = std::move(*report);
    return analysis;
}

}  // namespace

Exit run_dist_command(const DistCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Analyzing bundle distribution...");
    Result<Analysis> analysis = analyze(command, flags);
    if (!analysis) {
        const std::string message = output::visible_lines(render_display(analysis.error()));
        if (progress.spinner) {
            finish_handler_progress_with_error(progress, "Analysis failed: " + message);
        } else {
            platform::write_stderr("[corv][error] " + message + "\n");
        }
        return Exit{1};
    }
    const reports::DistReport& report = analysis->report;

    std::string json;
    // Serialised once for both --json and --report, and before anything is written, so a
    // serialisation failure leaves the artifacts and the report file untouched.
    if (flags.json || command.report) {
        Result<std::string> text = analyzer::dist::dist_report_to_json(report);
        if (!text) {
            platform::write_stderr("[corv][error] Failed to serialize results: " + render_display(text.error()) + "\n");
            return Exit{1};
        }
        json = std::move(*text);
    }

    const std::string artifact_dir = paths::from_native(analyzer::artifact_dir_for_root(analysis->project_root));
    // This moves the snapshot out of `analysis`. `report` refers to another member and stays valid
    // for the steps below, but analysis->snapshot must not be read again.
    if (Result<void> refreshed =
            refresh_dist_artifacts(analysis->project_root, std::move(analysis->snapshot), report, flags);
        !refreshed) {
        platform::write_stderr("[corv][warn] dist artifacts were not refreshed under " + artifact_dir + ": " +
                               render_display(refreshed.error()) + "\n");
    } else if (!flags.quiet) {
        platform::write_stderr("[corv][dist] refreshed report artifacts under " + artifact_dir + "\n");
    }

    if (command.report) {
        const fs::path path(*command.report);
        const fs::path parent = path.parent_path();
        std::error_code error;
        // A bare file name such as "out.json" has an empty parent, so nothing is created and
        // `error` keeps its cleared state. By this point the artifacts may already have been
        // refreshed, and a failure here does not undo that.
        if (!parent.empty()) fs::create_directories(parent, error);
        if (error) {
            platform::write_stderr("[corv][error] Failed to create report directory " + paths::from_native(parent) +
                                   ": " + render_display(Error::from_errno(error.value())) + "\n");
            return Exit{1};
        }
        // An atomic replace: a failed write keeps the previous report whole.
        if (Result<void> written = fs_utils::write_file_atomic(path, json, fs_utils::FileMode::for_people()); !written) {
            platform::write_stderr("[corv][error] Failed to write dist report " + *command.report + ": " +
                                   render_display(written.error()) + "\n");
            return Exit{1};
        }
    }

    // Progress is finished before the result is written to stdout.
    finish_handler_progress(progress, fmt::format("Ranked {} runtime candidate(s), {} dead export(s) across {} "
                                                  "source map(s) ({})",
                                                  report.candidates.size(), report.deadExports.size(),
                                                  report.sourceMaps, report.reduction));
    platform::write_stdout(flags.json ? json + "\n" : analyzer::dist::render_dist_summary(report, command.report));
    return Exit{0};
}

}  // namespace corv::cli
