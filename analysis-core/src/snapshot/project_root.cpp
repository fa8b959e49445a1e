/*
 * Chooses the directory that a command's state belongs to by climbing from the given paths and
 * testing for marker files, `.git` entries and snapshot roots. Paths are first reduced to
 * directories and made canonical where possible, so that results from different roots can be
 * compared with plain path equality. The choice then runs through a fixed order of rules in which
 * the first match wins. File system probes take an error code, so a failed probe counts as "not
 * there" instead of throwing.
 */
#include "snapshot/project_root.h"

#include <array>
#include <string_view>
#include <system_error>

#include "common/paths/paths.h"
#include "snapshot/snapshot.h"
#include "snapshot/snapshot_store.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// Tried in this order; each must be a regular file in the candidate directory.
constexpr std::array<std::string_view, 16> kProjectMarkers = {
    "Cargo.toml",   "package.json", "pyproject.toml",   "tsconfig.json", "deno.json",        "deno.jsonc",
    "go.mod",       "pom.xml",      "build.gradle",     "build.gradle.kts", "composer.json", "requirements.txt",
    "setup.py",     "setup.cfg",    "Makefile",         "pubspec.yaml",
};

fs::path current_dir_or_empty() {
    std::error_code error;
    fs::path cwd = fs::current_path(error);
    return error ? fs::path() : cwd;
}

bool names_regular_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

bool names_directory(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool has_project_marker(const fs::path& directory) {
    for (std::string_view marker : kProjectMarkers) {
        if (names_regular_file(directory / marker)) return true;
    }
    return false;
}

// `candidates` must not be empty. A candidate outside any work tree compares unequal to `first`,
// so one stray path is enough to give up the shared root.
std::optional<fs::path> shared_git_root(const std::vector<fs::path>& candidates) {
    const auto first = find_enclosing_git_root(candidates.front());
    if (!first) return std::nullopt;
    for (const fs::path& candidate : candidates) {
        if (find_enclosing_git_root(candidate) != first) return std::nullopt;
    }
    return first;
}

// Unlike the git variant, candidates without a snapshot root are skipped here: with roots found
// for two of three candidates, those two only have to agree with each other.
std::optional<fs::path> shared_snapshot_root(const std::vector<fs::path>& candidates) {
    std::vector<fs::path> found;
    for (const fs::path& candidate : candidates) {
        if (auto root = find_snapshot_root(candidate)) found.push_back(std::move(*root));
    }
    if (found.empty()) return std::nullopt;
    for (const fs::path& root : found) {
        if (root != found.back()) return std::nullopt;
    }
    return found.back();
}

}  // namespace

fs::path path_directory(const fs::path& path) {
    fs::path directory = path;
    if (names_regular_file(path) && path.has_filename()) directory = path.parent_path();
    if (directory.empty()) return directory;
    return fs_utils::canonical_or_given(directory);
}

std::optional<fs::path> find_enclosing_git_root(const fs::path& path) {
    std::error_code error;
    // Canonicalising first resolves links and "..", so each `parent_path` step below climbs one
    // real directory.
    fs::path current = fs::canonical(path, error);
    if (error) return std::nullopt;
    while (true) {
        const fs::path marker = current / ".git";
        // Linked work trees and submodules have a `.git` file instead of a directory, so both
        // forms count.
        if (fs::is_directory(marker, error) || fs::is_regular_file(marker, error)) return current;
        fs::path parent = current.parent_path();
        // The file system root is its own parent, which ends the climb.
        if (parent.empty() || parent == current) return std::nullopt;
        current = std::move(parent);
    }
}

fs::path enclosing_project_root(const fs::path& directory) {
    const fs::path start = fs_utils::canonical_or_given(directory);
    const std::optional<fs::path> work_tree = find_enclosing_git_root(start);
    const fs::path ceiling = work_tree ? *work_tree : fs_utils::canonical_or_given(current_dir_or_empty());
    if (ceiling.empty() || !paths::starts_with(start.native(), ceiling.native())) return start;
    // The marker test comes before the ceiling test, so the ceiling itself can still win on a
    // marker. With start /r/a/b, ceiling /r and a Makefile only in /r/a, the loop tests /r/a/b and
    // returns /r/a.
    for (fs::path current = start;; current = current.parent_path()) {
        if (has_project_marker(current)) return current;
        if (current == ceiling || current == current.parent_path()) break;
    }
    // Without a work tree the ceiling only limited the search, so the answer is the start, not the
    // current directory.
    return work_tree ? *work_tree : start;
}

fs::path resolution_boundary(const fs::path& root) {
    if (auto work_tree = find_enclosing_git_root(root)) return *work_tree;
    return fs_utils::canonical_or_given(root);
}

fs::path pick_project_root(const std::vector<fs::path>& roots, bool exact) {
    const fs::path cwd = current_dir_or_empty();
    if (exact) return fs_utils::canonical_or_given(path_directory(roots.empty() ? cwd : roots.front()));

    std::vector<fs::path> candidates;
    for (const fs::path& root : roots) candidates.push_back(path_directory(root));
    // Keeps the list non-empty, which the `front()` calls here and in `shared_git_root` rely on.
    if (candidates.empty()) candidates.push_back(cwd);

    if (candidates.size() == 1 && has_project_marker(candidates.front())) return candidates.front();
    // One directory given is the project, inside a repository or not: a
    // scan of a sub-folder filed under its repository would overwrite the
    // repository's snapshot, and one outside any repository under the
    // current directory's would be judged by an unrelated project's state.
    if (roots.size() == 1 && names_directory(roots.front())) return candidates.front();
    // Reached with several roots, or with a single one that is not a directory, such as a file
    // whose folder has no marker.
    if (auto git_root = shared_git_root(candidates)) return *git_root;
    if (auto snapshot_root = shared_snapshot_root(candidates)) return *snapshot_root;
    if (auto cwd_git_root = find_enclosing_git_root(cwd)) return *cwd_git_root;
    return cwd;
}

std::vector<std::filesystem::path> recorded_roots(const Snapshot& snapshot,
                                                  const std::vector<std::filesystem::path>& roots) {
    std::vector<std::filesystem::path> scanned;
    for (const std::string& root : snapshot.metadata.roots) {
        std::filesystem::path path(root);
        // Relative roots are left out because their meaning depends on the directory the scan ran
        // in. Recorded roots "src" and "/w/app" give just /w/app; "src" alone leads to the
        // fallback below, so the result is never empty.
        if (path.is_absolute()) scanned.push_back(std::move(path));
    }
    if (scanned.empty()) scanned.push_back(pick_project_root(roots, false));
    return scanned;
}

}  // namespace corv::snapshot
