#include "session/reuse_or_rescan.h"

#include <algorithm>
#include <future>
#include <system_error>

#include "common/paths/paths.h"
#include "session/scan_coverage.h"
#include "session/vanished_files.h"
#include "snapshot/git_facts.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "snapshot/reuse_fence.h"
#include "snapshot/snapshot_store.h"

namespace corv::session {

namespace fs = std::filesystem;

using snapshot::Snapshot;

namespace {

fs::path current_dir_or_empty() {
    std::error_code error;
    fs::path current = fs::current_path(error);
    return error ? fs::path() : current;
}

fs::path absolute_canonical(const fs::path& path, const fs::path& base) {
    const fs::path absolute = path.is_absolute() ? path : base / path;
    std::error_code error;
    fs::path canonical = fs::canonical(absolute, error);
    return error ? absolute : canonical;
}

std::string joined(const std::vector<std::string>& keys) {
    std::string text;
    for (std::size_t i = 0; i < keys.size(); ++i) text += (i ? ", " : "") + keys[i];
    return text;
}

Error refusal(std::string message) { return Error::custom(ErrorKind::Other, std::move(message)); }

std::string short_commit(const std::optional<std::string>& commit) {
    return commit ? commit->substr(0, 7) : std::string("unknown");
}

using WorktreeStatus = std::optional<std::vector<corv::snapshot::GitStatusEntry>>;

struct Refresh {
    const std::vector<fs::path>& roots;
    const SessionPolicy& flags;
    const Rescan& setup;
    const NoticeSink& sink;
    fs::path project_root;
    fs::path cwd;

    void notice(const std::string& text) const {
        if (!flags.quiet) sink(text);
    }

    // The scan's own snapshot is the answer: reading back what it has just
    // saved would cost a second full load.
    Result<Snapshot> rescan(analyzer::LoadedPreviousRecords* loaded = nullptr) const {
        Snapshot saved;
        if (Result<void> scanned = rescan_roots(roots, setup, &saved, loaded); !scanned) return scanned.take_error();
        return saved;
    }

    // Rescans out of the snapshot just loaded, found out of date: its
    // records go to the scan, which would otherwise load them again. The
    // rest of it is let go first.
    Result<Snapshot> rescan_from(corv::snapshot::SnapshotWithTexts&& stale) const {
        analyzer::LoadedPreviousRecords previous{
            project_root,
            {std::move(stale.snapshot.metadata), std::move(stale.snapshot.files), std::move(stale.rendered)}};
        stale = {};
        return rescan(&previous);
    }

    // Reuse through the fence, given the work tree's status as the dirty
    // check read it; `commit_changed` picks the wording.
    bool fence_matches(const Snapshot& snapshot, const WorktreeStatus& status, bool commit_changed) const {
        Result<bool> matches =
            corv::snapshot::check_reuse_fence(snapshot, project_root, scan_coverage(snapshot, project_root), status);
        if (!matches || !*matches) return false;
        if (flags.verbose && !flags.quiet) {
            sink(commit_changed
                                       ? "[corv] [REUSE_FENCE] snapshot content unchanged across commit; reusing "
                                         "cached snapshot.\n"
                                       : "[corv] [REUSE_FENCE] snapshot content unchanged; reusing cached snapshot.\n");
        }
        return true;
    }
};

}  // namespace

Result<void> rescan_roots(const std::vector<fs::path>& roots, const Rescan& setup, Snapshot* saved,
                          analyzer::LoadedPreviousRecords* loaded) {
    const fs::path cwd = current_dir_or_empty();
    std::vector<std::string> scan_roots;
    if (roots.empty()) scan_roots.push_back(paths::from_native(cwd));
    for (const fs::path& root : roots) scan_roots.push_back(paths::from_native(absolute_canonical(root, cwd)));
    analyzer::ScanReporting reporting = setup.reporting;
    reporting.saved_snapshot = saved;
    reporting.loaded_previous = loaded;
    return analyzer::run_scan(scan_roots, setup.config(scan_roots.front()), reporting);
}

std::vector<std::string> root_keys(const std::vector<fs::path>& roots, const fs::path& base) {
    std::vector<std::string> keys;
    keys.reserve(roots.size());
    for (const fs::path& root : roots) {
        keys.push_back(paths::to_slash(paths::from_native(absolute_canonical(root, base))));
    }
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

std::optional<std::string> differing_snapshot_roots(const Snapshot& snapshot, const std::vector<fs::path>& requested,
                                                    const fs::path& project_root) {
    const fs::path cwd = current_dir_or_empty();
    const std::vector<std::string> wanted = root_keys(requested.empty() ? std::vector<fs::path>{cwd} : requested, cwd);
    const std::vector<fs::path> recorded(snapshot.metadata.roots.begin(), snapshot.metadata.roots.end());
    const std::vector<std::string> theirs = root_keys(recorded, project_root);
    if (theirs == wanted) return std::nullopt;
    return joined(theirs);
}

std::string snapshot_roots_drift_notice(std::string_view theirs) {
    return "[corv] [DRIFT] snapshot roots differ (" + std::string(theirs) + "); rescanning\n";
}

bool rescans_unreadable_snapshot(const Error& error, bool no_scan, const NoticeSink& notices) {
    if (no_scan) return false;
    if (error.kind == ErrorKind::Unsupported) {
        // Something else sits where the cache keeps the snapshot: the save
        // of the rescan puts a snapshot there instead.
        notices("[corv] " + error.message + "; rescanning\n");
        return true;
    }
    if (error.kind != ErrorKind::InvalidData) return false;
    // A damaged snapshot is as good as none: say so and build a new one.
    notices("[corv] Cached snapshot is unreadable (" + render_display(error) + "); rescanning...\n");
    return true;
}

Result<Snapshot> load_or_refresh_snapshot(const std::vector<fs::path>& roots, const SessionPolicy& flags,
                                          const Rescan& setup, const NoticeSink& sink) {
    const bool allow_fence = flags.allow_fence;
    // A query without roots asks about the current directory, which a
    // rescan scans: its snapshot is that directory's.
    const fs::path cwd = current_dir_or_empty();
    const Refresh refresh{roots, flags, setup, sink,
                          corv::snapshot::pick_project_root(roots.empty() ? std::vector<fs::path>{cwd} : roots,
                                                            flags.exact_root),
                          cwd};
    const std::vector<std::string> requested =
        root_keys(roots.empty() ? std::vector<fs::path>{refresh.cwd} : roots, refresh.cwd);
    if (flags.fresh) {
        refresh.notice("[corv] --fresh: forcing rescan...\n");
        return refresh.rescan();
    }

    // The tree's state is asked while the snapshot is read: on a large
    // repository each takes a good share of a warm query. The one answer
    // serves the dirty check and the fence.
    std::future<WorktreeStatus> worktree = std::async(
        std::launch::async, [&project_root = refresh.project_root] { return corv::snapshot::git_status_entries(project_root); });
    Result<corv::snapshot::SnapshotWithTexts> loaded = corv::snapshot::load_snapshot_with_texts(refresh.project_root);
    if (!loaded) {
        const Error& error = loaded.error();
        if (error.kind == ErrorKind::NotFound) {
            if (flags.no_scan) {
                return refusal("No snapshot found and --no-scan is set. Run 'corv' first to create a snapshot.");
            }
            refresh.notice("[corv] No snapshot found, running initial scan...\n");
            return refresh.rescan();
        }
        if (!rescans_unreadable_snapshot(error, flags.no_scan, [&refresh](const std::string& line) { refresh.notice(line); })) {
            return loaded.take_error();
        }
        return refresh.rescan();
    }
    Snapshot& snapshot = loaded->snapshot;

    if (const std::optional<std::string> theirs = differing_snapshot_roots(snapshot, roots, refresh.project_root)) {
        if (flags.no_scan) {
            return refusal("Snapshot scope mismatch and --no-scan is set.\nrequested roots: [" + joined(requested) +
                           "]\nsnapshot roots:  [" + *theirs +
                           "]\nRun `corv scan` (or the command without --no-scan) to refresh scope.");
        }
        // Said even to a quiet query: its answer would have come from
        // another scope.
        sink(snapshot_roots_drift_notice(*theirs));
        return refresh.rescan();
    }

    const bool refuses_rescan = flags.fail_stale || flags.no_scan;
    // Records made by other analysers say what those said, however
    // unchanged their files: the rescan analyses every file again.
    if (!corv::snapshot::analysed_by_this_build(snapshot.metadata) && !refuses_rescan) {
        return refresh.rescan_from(std::move(*loaded));
    }
    const WorktreeStatus status = worktree.get();
    if (corv::snapshot::snapshot_commit_differs_from_head(snapshot.metadata, refresh.project_root)) {
        if (allow_fence && !refuses_rescan && refresh.fence_matches(snapshot, status, true)) return std::move(snapshot);
        if (refuses_rescan) {
            return refusal(
                "Snapshot is stale: snapshot commit=" + short_commit(snapshot.metadata.git_commit) +
                " but current HEAD=" + short_commit(corv::snapshot::git_head_commit(paths::from_native(refresh.project_root))) +
                ". Run 'corv scan' to refresh.");
        }
        refresh.notice("[corv] [DRIFT] Snapshot content changed, rescanning...\n");
        return refresh.rescan_from(std::move(*loaded));
    }
    if (corv::snapshot::worktree_state_of(status) == corv::snapshot::WorktreeState::Dirty) {
        // A dirty tree whose changes touch no file the scan takes (per the
        // fence of the last save) holds the snapshot's content: reuse it,
        // or every query would rescan for as long as the tree stays dirty.
        if (refresh.fence_matches(snapshot, status, false)) return std::move(snapshot);
        if (refuses_rescan) {
            return refusal("Snapshot content drift detected in dirty worktree. Run 'corv scan' to refresh.");
        }
        refresh.notice("[corv] [DRIFT] Snapshot content changed, rescanning...\n");
        return refresh.rescan_from(std::move(*loaded));
    }
    if (snapshot_files_vanished(snapshot, refresh.project_root)) {
        if (refuses_rescan) {
            return refusal("Snapshot content drift detected: files it lists are gone. Run 'corv scan' to refresh.");
        }
        refresh.notice("[corv] [DRIFT] Snapshot content changed, rescanning...\n");
        return refresh.rescan_from(std::move(*loaded));
    }
    return std::move(snapshot);
}

}  // namespace corv::session
