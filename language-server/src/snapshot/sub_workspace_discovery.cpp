/*
 * Walks the directories below a root level by level and collects those that hold a snapshot. The
 * queue carries each directory with its depth, `holds_snapshot` tests it when it is taken out, and
 * the ordered set `found` provides both the sorting and the removal of duplicates.
 */
#include "language-server/src/snapshot/sub_workspace_discovery.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/text/utf8.h"
#include "snapshot/cache_layout.h"
#include "support/fs_utils.h"

namespace corv::lsp::snapshot_state {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kMinDepth = 1;
constexpr std::uint64_t kMaxDepth = 8;

constexpr std::array<std::string_view, 8> kSkippedNames = {".git",   "dist",   ".next",  "build",
                                                           "target", ".turbo", ".cache", "node_modules"};

// Follows links, unlike the walk: a linked snapshot file counts. A missing or unreadable path
// gives false.
bool is_regular_file_followed(const fs::path& path) {
    std::error_code ignored;
    return fs::is_regular_file(path, ignored);
}

bool holds_snapshot(const fs::path& dir) {
    return is_regular_file_followed(snapshot::project_cache_dir(dir) / "snapshot.json") ||
           is_regular_file_followed(dir / ".corvane" / "snapshot.json");
}

}  // namespace

std::vector<fs::path> discover_sub_workspaces(const fs::path& root, std::uint64_t max_depth) {
    // A depth of 0 becomes 1 and a depth of 20 becomes 8.
    const std::uint64_t bound = std::clamp(max_depth, kMinDepth, kMaxDepth);
    std::set<fs::path> found;
    std::deque<std::pair<fs::path, std::uint64_t>> queue{{fs_utils::canonical_or_given(root), 0}};
    while (!queue.empty()) {
        auto [dir, depth] = std::move(queue.front());
        queue.pop_front();
        // Children are queued without a depth check and dropped here: with a bound of 2,
        // directories at depth 3 are taken out but neither tested nor read.
        if (depth > bound) continue;
        // A directory that holds a snapshot is still entered, so projects nested inside it are
        // found too.
        if (depth > 0 && holds_snapshot(dir)) found.insert(fs_utils::canonical_or_given(dir));
        std::error_code error;
        // An error on opening or advancing ends only this directory's listing; children queued
        // before it stay queued.
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            const fs::directory_entry& entry = *it;
            const std::string name = entry.path().filename().native();
            if (name.empty() || name == "." || name == ".." || !text::is_valid_utf8(name)) continue;
            std::error_code not_a_directory;
            // A link to a directory is not entered.
            if (!entry.is_directory(not_a_directory) || entry.is_symlink(not_a_directory)) continue;
            if (name == ".corvane") continue;
            // Compared by exact name at every depth, so "Build" is entered while "build" is not.
            if (std::find(kSkippedNames.begin(), kSkippedNames.end(), name) != kSkippedNames.end()) continue;
            queue.emplace_back(entry.path(), depth + 1);
        }
    }
    return {found.begin(), found.end()};
}

}  // namespace corv::lsp::snapshot_state
