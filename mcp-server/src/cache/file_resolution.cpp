/*
 * Finds the snapshot entry a caller means by a loosely written path, rescanning at most once per
 * call when the file is on disk but unlisted. `resolve_file_in_snapshot` drives the steps: a match
 * against the given snapshot, a disk check, the remembered answers, then a fresh scan and a second
 * match. The match compares text with the snapshot's paths, while the disk check looks at the real
 * tree under the root. Failures come back as message strings in the second alternative of each
 * variant.
 */
#include "mcp-server/src/cache/file_resolution.h"

#include <algorithm>

#include "common/error/result.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "discover/file_exclusion.h"
#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/server/corvane_server.h"
#include "support/path_confinement.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;

std::string normalized(std::string_view path) {
    const std::string slashed = paths::to_slash(path);
    return std::string(paths::strip_leading_dot_slash(slashed));
}

std::string rendered(const CacheError& error) {
    return error.cause ? error.message + ": " + *error.cause : error.message;
}

}  // namespace

// Both alternatives are strings, so only the index tells them apart: 0 is the path as the snapshot
// spells it, 1 a message.
std::variant<std::string, std::string> match_snapshot_file(const std::vector<snapshot::FileAnalysis>& files,
                                                           const fs::path& project_root, std::string_view file_text) {
    using Answer = std::variant<std::string, std::string>;
    auto message = [](std::string text) { return Answer(std::in_place_index<1>, std::move(text)); };
    auto sanitized = sanitize_project_path(file_text);
    if (sanitized.index() == 1) return message(std::get<1>(sanitized));
    std::string wanted = std::get<0>(sanitized);
    const std::string root = paths::from_native(project_root);
    if (paths::is_absolute(wanted)) {
        const auto below = paths::strip_prefix(wanted, root);
        if (!below) return message("File outside project: '" + std::string(file_text) + "' not in '" + root + "'");
        wanted = std::string(*below);
    }
    wanted = normalized(wanted);

    // An exact match wins before suffixes are tried: `main.cpp` means the one at the root even if
    // `src/main.cpp` exists too.
    for (const auto& file : files) {
        if (normalized(file.path) == wanted) return Answer(std::in_place_index<0>, file.path);
    }
    std::vector<std::string> candidates;
    // The slash keeps the match to whole path components: `a.cpp` finds `src/a.cpp` but not
    // `src/data.cpp`.
    const std::string suffix = "/" + wanted;
    for (const auto& file : files) {
        if (normalized(file.path).ends_with(suffix)) candidates.push_back(file.path);
    }
    if (candidates.empty()) {
        return message("File '" + std::string(file_text) + "' not in snapshot. Call `repo-view` to rescan, or check the path.");
    }
    if (candidates.size() == 1) return Answer(std::in_place_index<0>, candidates.front());
    // Sorted so that the message does not depend on the snapshot's file order.
    std::sort(candidates.begin(), candidates.end());
    std::string list;
    for (std::size_t i = 0; i < candidates.size(); ++i) list += (i > 0 ? ", " : "") + candidates[i];
    return message("Ambiguous file '" + std::string(file_text) + "': " + list + ". Provide a repo-relative path.");
}

std::variant<RequestedFile, std::string> resolve_requested_file(const fs::path& project_root, std::string_view file_text) {
    if (text::trim(file_text).empty()) return std::string("requested file path is empty");
    if (file_text.find('\0') != std::string_view::npos) return std::string("requested file path contains NUL byte");
    auto sanitized = sanitize_project_path(file_text);
    if (sanitized.index() == 1) return std::get<1>(sanitized);
    fs::path path = std::get<0>(sanitized);
    if (!path.is_absolute()) path = project_root / path;
    // Confinement to the root comes before the file test, and only the resolved path is used from
    // here on.
    auto confined = analyzer::resolve_path_within_root(project_root, path);
    if (!confined) return render_display(confined.error());
    std::error_code error;
    // With the error code, a missing file gives false here instead of throwing.
    if (!fs::is_regular_file(confined->path, error)) return std::string("requested path is not a file");
    const std::string canonical = paths::from_native(confined->path);
    const auto below = paths::strip_prefix(canonical, paths::from_native(confined->root));
    return RequestedFile{confined->path, paths::to_slash(below ? std::string(*below) : canonical)};
}

std::variant<ResolvedFile, std::string> resolve_file_in_snapshot(CorvaneServer& server, const fs::path& project_root,
                                                                 const SharedSnapshot& snapshot,
                                                                 std::string_view file_text, bool force_no_git) {
    auto first = match_snapshot_file(snapshot->files, project_root, file_text);
    if (first.index() == 0) return ResolvedFile{snapshot, std::get<0>(first)};
    const std::string m1 = std::get<1>(first);
    // A path with no file behind it, such as a typo, gets the first answer without the cost of a
    // scan.
    if (!std::holds_alternative<RequestedFile>(resolve_requested_file(project_root, file_text))) return m1;
    if (auto remembered = server.absent_files().find(project_root, file_text, snapshot)) return *remembered;

    auto fresh = server.snapshots().get_snapshot(project_root, SnapshotOptions{.fresh = true, .force_no_git = force_no_git});
    if (auto* failure = std::get_if<CacheError>(&fresh)) {
        // Not remembered, so the next call tries the scan again.
        return m1 + "; requested file exists on disk, but fresh scan failed: " + rendered(*failure);
    }
    const SharedSnapshot& rescanned = std::get<SharedSnapshot>(fresh);
    auto second = match_snapshot_file(rescanned->files, project_root, file_text);
    // The path was matched in the new snapshot, so that one is returned with it, not the one
    // passed in.
    if (second.index() == 0) return ResolvedFile{rescanned, std::get<0>(second)};
    std::string reason;
    // Checked again because the file may have gone while the scan ran.
    if (auto requested = resolve_requested_file(project_root, file_text); std::holds_alternative<RequestedFile>(requested)) {
        if (auto why = analyzer::explain_file_exclusion(project_root, std::get<RequestedFile>(requested).path)) {
            reason = "; detected exclusion: " + *why;
        }
    }
    std::string answer = m1 + "; fresh scan completed but file is still absent: " + std::get<1>(second) + reason;
    // Stored under the rescanned snapshot, so a later call finds the answer only when it passes
    // that one.
    server.absent_files().remember(project_root, file_text, rescanned, answer);
    return answer;
}

}  // namespace corv::mcp
