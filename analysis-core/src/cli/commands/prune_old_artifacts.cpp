/*
 * Finds the artifact directories under a root, sorts the snapshot directories of each by age and
 * drops those past the keep count. A dry run takes the same path as a real one and differs only in
 * the removal step and the wording, so its listing shows what --apply would pick from the same
 * state. Removal failures are collected, not fatal: the loop goes on and the exit code tells at
 * the end.
 */
#include "cli/commands/prune_old_artifacts.h"

#include <fmt/format.h>

#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

#include "artifacts/artifact_walk.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

// Sizes are divided by 1024 * 1024 although printed as MB: 1572864 bytes show as 1.50 MB.
constexpr double kMebibyte = 1024.0 * 1024.0;

std::uint64_t add_saturating(std::uint64_t a, std::uint64_t b) {
    // Tests by subtraction, so the check itself cannot wrap. With `a` five below the maximum and
    // `b` 10, `a` exceeds the maximum minus 10 and the sum is held at the maximum.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::string given_root(const PruneOldArtifactsCommand& command) {
    if (command.root) return *command.root;
    std::error_code error;
    const fs::path current = fs::current_path(error);
    return error ? std::string(".") : current.string();
}

// `<root>/.corvane`, then with `include_sub` the nested ones; only real
// directories, so nothing outside the root is ever reached.
std::vector<fs::path> artifact_dirs(const fs::path& root, bool include_sub) {
    std::vector<fs::path> dirs;
    std::error_code error;
    // `symlink_status` does not follow links, so a `.corvane` that is a symlink is passed over,
    // even when it points at a directory.
    if (fs::symlink_status(root / ".corvane", error).type() == fs::file_type::directory && !error) {
        dirs.push_back(root / ".corvane");
    }
    if (include_sub) artifact_walk::collect_artifact_dirs(root, dirs);
    return dirs;
}

}  // namespace

Exit run_prune_old_artifacts(const PruneOldArtifactsCommand& command) {
    const std::string given = given_root(command);
    std::error_code error;
    // `canonical` needs an existing path, so a mistyped root ends here, before any directory is
    // walked.
    const fs::path root = fs::canonical(fs::path(given), error);
    if (error) {
        platform::write_stderr("[corv][prune] cannot resolve root " + output::visible(given) + ": " +
                               render_display(Error::from_errno(error.value())) + "\n");
        return Exit{1};
    }
    const std::vector<fs::path> dirs = artifact_dirs(root, command.include_sub);
    // Finding nothing to prune counts as success.
    if (dirs.empty()) {
        platform::write_stdout("[corv][prune] no `.corvane/` dirs found under " + output::visible(root.string()) +
                               " \u2014 nothing to prune.\n");
        return Exit{0};
    }
    platform::write_stdout(fmt::format("[corv][prune] mode: {}, keep: {}, include-sub: {}\n[corv][prune] root: {}\n\n",
                                       command.apply ? "apply" : "dry-run", command.keep, command.include_sub,
                                       root.string()));
    std::uint64_t count = 0;
    std::uint64_t total = 0;
    bool failed = false;
    for (const fs::path& dir : dirs) {
        std::vector<artifact_walk::SnapshotDir> snapshots = artifact_walk::list_snapshot_dirs(dir);
        const std::uint64_t n = snapshots.size();
        // Also guards what follows: `n - keep` is unsigned and would wrap, and the keep loop would
        // read past the end, if `n` were smaller. With keep 0, an empty directory is still skipped
        // here.
        if (n <= command.keep) {
            platform::write_stdout(
                fmt::format("  {} \u2014 {} snapshot(s), within keep threshold (skipped)\n", dir.string(), n));
            continue;
        }
        // Must come before the split by index, since position alone decides what goes. With 5
        // snapshots and keep 2, indices 0 and 1 stay and 2 to 4 are dropped.
        artifact_walk::sort_newest_first(snapshots);
        std::string text = fmt::format("  {} \u2014 {} snapshot(s), keep {} newest, prune {}:\n", dir.string(), n,
                                       command.keep, n - command.keep);
        for (std::uint64_t i = 0; i < command.keep; ++i) text += "    [keep] " + snapshots[i].path.string() + "\n";
        platform::write_stdout(text);
        for (std::uint64_t i = command.keep; i < n; ++i) {
            const artifact_walk::SnapshotDir& snapshot = snapshots[i];
            // Printed before the removal is tried, so an error line on a terminal follows the
            // entry it belongs to.
            platform::write_stdout(fmt::format("    [{}] {} ({:.2f} MB)\n", command.apply ? "drop" : "would-drop",
                                               snapshot.path.string(),
                                               static_cast<double>(snapshot.size_bytes) / kMebibyte));
            if (command.apply) {
                if (Result<void> removed = artifact_walk::remove_directory_tree(snapshot.path); !removed) {
                    platform::write_stderr("    [error] failed to remove " + snapshot.path.string() + ": " +
                                           render_display(removed.error()) + "\n");
                    failed = true;
                    // Skips the counters, so the summary covers only what was really removed; the
                    // remaining snapshots are still tried.
                    continue;
                }
            }
            ++count;
            total = add_saturating(total, snapshot.size_bytes);
        }
    }
    std::string summary =
        fmt::format("\n[corv][prune] {} {} snapshot dir(s), {:.2f} MB\n", command.apply ? "removed" : "would remove",
                    count, static_cast<double>(total) / kMebibyte);
    // The hint would be pointless after a real run or when nothing qualified.
    if (!command.apply && count > 0) summary += "[corv][prune] re-run with `--apply` to actually delete.\n";
    platform::write_stdout(summary);
    // A snapshot directory that could not be removed fails the run; its error line names it.
    return Exit{failed ? 1u : 0u};
}

}  // namespace corv::cli
