/*
 * Writes the analysis artifacts from a snapshot already in memory, then mirrors the report and its
 * scripts into `.corvane` under the root when the artifacts live elsewhere. Each early return of
 * `written` means there is nothing to mirror, while an error means that writing, the link check or
 * a copy failed.
 */
#include "cli/commands/context_human_artifacts.h"

#include <sys/stat.h>

#include <system_error>

#include "artifacts/analysis_artifacts.h"
#include "scan/snapshot_scan_results.h"
#include "support/fs_utils.h"
#include "support/path_confinement.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

// Names relative to the artifact directory. Only report.html must exist for copying to start; an
// absent script is skipped.
constexpr std::string_view kCopiedFiles[] = {
    "report.html",          "corvane-cytoscape.min.js", "corvane-dagre.min.js",           "corvane-cytoscape-dagre.js",
    "corvane-layout-base.js", "corvane-cose-base.js",   "corvane-cytoscape-cose-bilkent.js"};

}  // namespace

Result<void> copy_artifact_file(const fs::path& from_dir, const fs::path& to_dir, std::string_view name) {
    std::error_code error;
    if (!fs::exists(from_dir / name, error)) return success();
    Result<analyzer::ConfinedPath> source = analyzer::resolve_path_within_root(from_dir, from_dir / name);
    if (!source) return source.take_error();
    Result<std::string> data = fs_utils::read_file_within_root(source->root, source->path);
    if (!data) return data.take_error();
    struct stat info {};
    // Keeps the permission bits and drops the file type: 0100644 & 07777 is 0644, which is also
    // the fallback when stat fails.
    const mode_t mode = ::stat(source->path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0644;
    return fs_utils::write_file_atomic(to_dir / name, *data, mode);
}

Result<std::vector<std::string>> context_human_artifacts(const fs::path& given_root,
                                                         const snapshot::Snapshot& snapshot, bool quiet_progress) {
    const fs::path root = fs_utils::canonical_or_given(given_root);
    analyzer::ArtifactOptions options;
    options.verbose = quiet_progress;
    Result<std::vector<std::string>> written = analyzer::write_analysis_artifacts(
        root, {root.string()}, analyzer::artifact_scan_from_snapshot(snapshot), options, &snapshot, std::nullopt);
    if (!written) return written;
    const fs::path artifact_dir = analyzer::artifact_dir_for_root(root);
    const fs::path target = root / ".corvane";
    std::error_code first, second;
    const fs::path canonical_artifacts = fs::canonical(artifact_dir, first);
    const fs::path canonical_target = fs::canonical(target, second);
    // Stops when both paths are the same directory or neither resolves. If only `.corvane` fails
    // to resolve, as on a first run, copying goes on and creates it.
    if ((!first && !second && canonical_artifacts == canonical_target) || (first && second)) return written;
    std::error_code missing;
    if (!fs::exists(artifact_dir / "report.html", missing)) return written;
    // A linked .corvane would carry the copies somewhere else.
    if (fs::is_symlink(fs::symlink_status(target, missing))) {
        return Error::custom(ErrorKind::PermissionDenied, "refusing to write through the link " + target.string());
    }
    std::error_code created;
    fs::create_directories(target, created);
    if (created) return Error::from_errno(created.value());
    for (std::string_view name : kCopiedFiles) {
        // The first failure ends the loop; files already copied stay in place.
        if (Result<void> copied = copy_artifact_file(artifact_dir, target, name); !copied) return copied.take_error();
    }
    written->push_back(".corvane/report.html");
    return written;
}

}  // namespace corv::cli
