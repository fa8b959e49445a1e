/*
 * Keeps a project's snapshot current while its files change. WatchSession scans once, loads the
 * saved snapshot into memory, then loops: it receives a debounced batch of paths, drops those the
 * scan would not list, and patches the snapshot with the rest. A full rescan replaces the patch
 * after lost events, after a failed patch or rescan, and at regular intervals. Each successful
 * update is saved or reloaded before the render hook is called. Every step runs in the one loop,
 * so the snapshot and counters need no lock.
 */
#include "cli/commands/watch_loop.h"

#include <fmt/format.h>

#include <algorithm>
#include <ctime>
#include <system_error>

#include "artifacts/analysis_artifacts.h"
#include "cli/commands/watch_errors.h"
#include "cli/scan_config_from_options.h"
#include "discover/ignore_rules.h"
#include "discover/walk.h"
#include "output/visible_text.h"
#include "platform/debounced_watch.h"
#include "platform/fs_watch.h"
#include "platform/stdio.h"
#include "scan/root_setup.h"
#include "scan/scan_context.h"
#include "scan/scan_run.h"
#include "scan/snapshot_patch.h"
#include "snapshot/git_facts.h"
#include "snapshot/new_snapshot.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_save.h"
#include "snapshot/snapshot_store.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Counts batches that held a relevant change, not files: one batch of 200 files adds 1.
constexpr std::uint64_t kRescanEvery = 50;
// How often the loop looks whether its roots still exist.
constexpr std::chrono::milliseconds kRootCheck{1000};

// The loop's only end after a good start.
struct RootRemoved {};

std::string local_clock() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // This text stays when the local time cannot be worked out, so the log line keeps its shape.
    char text[16] = "??:??:??";
    if (::localtime_r(&now, &local) != nullptr) std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Matches the whole path component at any depth: "a/.corvane/scan.lock" is inside,
// ".corvane-old/x" is not. Without this test the watcher's own writes there would count as changes
// and set off further scans.
bool inside_state_dir(std::string_view record_path) {
    return record_path == ".corvane" || record_path.starts_with(".corvane/") ||
           record_path.find("/.corvane/") != std::string_view::npos || record_path.ends_with("/.corvane");
}

// The extension in the filter's sense: after the last "." of the file name,
// which is not ".." and does not start with that dot.
std::optional<std::string> filter_extension(const fs::path& path) {
    // "a.tar.gz" gives "gz", ".bashrc" and "Makefile" give nothing, and "x." gives an empty
    // extension.
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    if (name == ".." || dot == std::string::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

// State of one watch. context_.roots, canonical_roots_ and walks_ run in parallel: the same index
// means the same root in all three, so their order must not change. The context and options are
// held by reference and must outlive the session.
class WatchSession {
public:
    WatchSession(WatchContext& context, const CliOptions& options)
        : context_(context), options_(options), config_(scan_config_from_options(options)) {
        for (const std::string& root : context.roots) canonical_roots_.push_back(fs_utils::canonical_or_given(root));
        project_root_ = snapshot::pick_project_root(canonical_roots_, false);
        const analyzer::ScanContext scan_context = analyzer::build_scan_context(context.roots, config_, nullptr);
        // The walk settings are prepared once, here; later batches are judged by these same
        // settings.
        for (const std::string& root : context.roots) walks_.push_back(analyzer::prepare_root(root, scan_context).walk);
    }

    Result<RootRemoved> run() {
        // The callback uses canonical_roots_ and walks_, which the constructor has already filled.
        // Watches are added before the first scan, so a file that changes while the scan runs can
        // still raise an event.
        auto watch = platform::FsWatch::create([this](const fs::path& dir) { return watches_directory(dir); });
        if (!watch) return watch.take_error();
        for (std::size_t i = 0; i < canonical_roots_.size(); ++i) {
            if (auto added = watch->add_tree(canonical_roots_[i]); !added) {
                return watch_root_failure(context_.roots[i], added.error());
            }
        }
        platform::DebouncedWatch events(std::move(*watch), context_.debounce);

        platform::write_stderr("[watch] Initial scan...\n");
        const Clock::time_point started = Clock::now();
        // A failed first scan ends the watch, as there is no snapshot to patch. Later scan
        // failures are only reported, and the loop goes on.
        if (auto scanned = scan(); !scanned) {
            platform::write_stderr("[watch] Initial scan failed: " + render_display(scanned.error()) + "\n");
            return Error::custom(scanned.error().kind, "Initial scan failed: " + render_display(scanned.error()));
        }
        Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(project_root_);
        if (!loaded) return initial_snapshot_load_failure(loaded.error());
        snapshot_ = std::move(*loaded);
        platform::write_stderr(
            fmt::format("[watch] [OK] Scanned {} files in {:.2f}s\n", snapshot_.files.size(), seconds_since(started)));
        render();
        platform::write_stderr(fmt::format("[{}] Watching {} files...\n", local_clock(), snapshot_.files.size()) +
                               "[watch] Press Ctrl+C to exit\n");

        while (true) {
            // While a render is pending the loop wakes by the hook's own interval instead of the
            // root check's. The tick below runs on each pass, with or without a batch.
            const bool waiting_render = context_.render_hook && context_.render_hook->pending();
            std::optional<platform::WatchBatch> batch =
                events.receive(waiting_render ? ReportRenderHook::kPendingCheck : kRootCheck);
            if (context_.render_hook) context_.render_hook->tick();
            // A removed root sends no more events: nothing is left to watch.
            if (root_removed()) return RootRemoved{};
            // Handled only after the root check, so the events of a root being deleted do not
            // empty the saved snapshot file by file.
            if (batch) handle(*batch);
        }
    }

private:
    // One missing root among several is enough to end the watch. A root that cannot be examined
    // also counts as removed, since is_directory gives false on an error.
    bool root_removed() const {
        return std::any_of(canonical_roots_.begin(), canonical_roots_.end(), [](const fs::path& root) {
            std::error_code error;
            return !fs::is_directory(root, error);
        });
    }

    Result<void> scan() { return analyzer::run_scan(context_.roots, config_, {.quiet = options_.quiet}); }

    void render() {
        if (context_.render_hook) context_.render_hook->call();
    }

    // The directories the scan's walk enters; never the state directory.
    bool watches_directory(const fs::path& dir) {
        for (std::size_t i = 0; i < canonical_roots_.size(); ++i) {
            // The first root that contains the directory decides; a directory under none of them
            // is not watched.
            std::optional<analyzer::ChangedPath> at = analyzer::locate_changed_path(dir, {canonical_roots_[i]});
            if (!at) continue;
            return !inside_state_dir(at->record_path) &&
                   analyzer::walk_reaches(at->canonical, canonical_roots_[i], walks_[i], nullptr, true);
        }
        return false;
    }

    // The delivered paths that are changes of the snapshot: files the scan
    // would list (and the filter's extensions), or vanished paths that held
    // records. git is asked once per batch.
    std::vector<fs::path> kept_changes(const std::vector<fs::path>& delivered) {
        std::optional<analyzer::GitIgnoreCheck> git;
        if (context_.git_work_root) git = analyzer::open_git_ignore_check(*context_.git_work_root);
        std::vector<fs::path> kept;
        for (const fs::path& path : delivered) {
            std::optional<analyzer::ChangedPath> at = analyzer::locate_changed_path(path, canonical_roots_);
            if (!at || inside_state_dir(at->record_path)) continue;
            std::error_code error;
            const fs::file_status status = fs::status(at->canonical, error);
            if (fs::is_directory(status)) continue;
            // A vanished path can no longer be walked, so only the snapshot can tell whether it
            // mattered. Looking below it as well covers a removed directory: losing `src` counts
            // when `src/a.c` had a record. The extension filter is not applied here.
            if (!fs::exists(status)) {
                if (analyzer::has_records_at_or_below(snapshot_, at->record_path)) kept.push_back(path);
                continue;
            }
            if (!analyzer::walk_reaches(at->canonical, canonical_roots_[at->root], walks_[at->root],
                                        git ? &*git : nullptr, false)) {
                continue;
            }
            if (context_.extension_filter) {
                const std::optional<std::string> extension = filter_extension(path);
                const auto& filter = *context_.extension_filter;
                // The comparison is exact and case-sensitive: a filter of "cpp" drops "a.CPP", and
                // any filter drops a file with no extension.
                if (!extension || std::find(filter.begin(), filter.end(), *extension) == filter.end()) continue;
            }
            kept.push_back(path);
        }
        return kept;
    }

    void handle(const platform::WatchBatch& batch) {
        if (!batch.errors.empty()) {
            for (const Error& error : batch.errors) {
                platform::write_stderr("[watch] Watch error: " + render_display(error) + "\n");
            }
            // Events were lost: only a full scan knows what changed.
            if (batch.lost_events) full_rescan(Clock::now(), "[watch] Full re-scan failed: ");
            return;
        }
        const std::vector<fs::path> changed = kept_changes(batch.paths);
        // Returns before the counter moves, so batches of ignored files do not bring the periodic
        // rescan nearer.
        if (changed.empty()) return;
        if (changed.size() == 1) {
            platform::write_stderr("[" + local_clock() + "] Changed: " + output::visible(changed.front().string()) + "\n");
        } else {
            platform::write_stderr(fmt::format("[{}] Changed {} files\n", local_clock(), changed.size()));
        }
        const Clock::time_point started = Clock::now();
        ++changes_;
        // After a full scan, 49 batches are patched and the 50th is scanned in full instead. The
        // counter returns to 0 only when that scan succeeds; after a failure it stays at 50 or
        // more, so the next batch tries a full scan again.
        if (changes_ >= kRescanEvery) {
            platform::write_stderr(fmt::format("[watch] Periodic full rescan (every {} changes)...\n", kRescanEvery));
            full_rescan(started, "[watch] Full re-scan failed: ");
        } else if (rescan_due_) {
            // The last patch and rescan failed: a patch of this batch alone
            // would drop what they missed.
            full_rescan(started, "[watch] Full re-scan failed: ");
        } else {
            patch(changed, started);
        }
    }

    bool full_rescan(Clock::time_point started, std::string_view failure_prefix) {
        // Set before the work and cleared only once the new snapshot is in memory, so a failure of
        // either the scan or the load leaves a rescan due. The old snapshot stays in use until
        // then.
        rescan_due_ = true;
        if (auto scanned = scan(); !scanned) {
            platform::write_stderr(std::string(failure_prefix) + render_display(scanned.error()) + "\n");
            return false;
        }
        Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(project_root_);
        if (!loaded) {
            platform::write_stderr("[watch] Failed to reload snapshot: " + render_display(loaded.error()) + "\n");
            return false;
        }
        snapshot_ = std::move(*loaded);
        rescan_due_ = false;
        platform::write_stderr(fmt::format("[{}] [OK] Full rescan: {} files in {:.2f}s\n", local_clock(),
                                           snapshot_.files.size(), seconds_since(started)));
        render();
        changes_ = 0;
        return true;
    }

    void refresh_git_facts() {
        const snapshot::GitInfo git = snapshot::collect_git_info(project_root_);
        snapshot::SnapshotMetadata& metadata = snapshot_.metadata;
        // Branch and commit decide whether anything is copied; when both are unchanged, the other
        // git fields stay as they were.
        if (git.branch == metadata.git_branch && git.commit == metadata.git_commit) return;
        metadata.git_repo = git.repo;
        metadata.git_owner_repo = git.owner_repo;
        metadata.git_branch = git.branch;
        metadata.git_commit = git.commit;
        metadata.git_scan_id = git.scan_id;
    }

    void patch(const std::vector<fs::path>& changed, Clock::time_point started) {
        // Comes before the patch and the save, so that a batch caused by a checkout or commit is
        // stored with the new branch and commit.
        refresh_git_facts();
        Result<analyzer::PatchCounts> counts = analyzer::patch_snapshot(snapshot_, changed, context_.roots, config_);
        if (!counts) {
            platform::write_stderr("[watch] Patch failed (" + render_display(counts.error()) +
                                   "), falling back to full rescan...\n");
            // The original start time is passed on, so the reported duration includes the failed
            // patch.
            full_rescan(started, "[watch] Full re-scan also failed: ");
            return;
        }
        snapshot::SnapshotMetadata& metadata = snapshot_.metadata;
        metadata.generated_at = snapshot::format_generated_at(std::chrono::system_clock::now());
        // The totals are worked out again from the whole file list, since the patch may have
        // added, replaced or dropped entries.
        metadata.file_count = snapshot_.files.size();
        metadata.total_loc = 0;
        for (const snapshot::FileAnalysis& file : snapshot_.files) metadata.total_loc += file.loc;
        Result<snapshot::PendingReuseFence> saved = analyzer::save_snapshot_and_latest_copies(snapshot_, project_root_);
        if (!saved) {
            platform::write_stderr("[watch] Failed to save snapshot: " + render_display(saved.error()) + "\n");
            return;
        }
        // Reached only when the snapshot has been saved; a failed save returns above without
        // writing the fence or rendering.
        saved->write();
        std::string summary;
        if (counts->deleted != 0) {
            summary = fmt::format("{} updated, {} deleted", counts->updated, counts->deleted);
        } else if (counts->added == 0) {
            summary = fmt::format("{} updated", counts->updated);
        } else {
            summary = fmt::format("{} updated, {} added", counts->updated, counts->added);
        }
        platform::write_stderr(fmt::format("[{}] [OK] Patched {} ({} files total) in {:.2f}s\n", local_clock(),
                                           summary, snapshot_.files.size(), seconds_since(started)));
        render();
    }

    WatchContext& context_;
    const CliOptions& options_;
    analyzer::ScanConfig config_;
    std::vector<fs::path> canonical_roots_;
    std::vector<analyzer::WalkSettings> walks_;  // per root, for what counts as a change
    fs::path project_root_;
    snapshot::Snapshot snapshot_;
    std::uint64_t changes_ = 0;  // batches since the last full scan
    bool rescan_due_ = false;   // a full rescan failed: the next batch scans again
};

}  // namespace

// Both ways out give status 1: run() returns only with an error or because a root is gone.
std::uint32_t run_watch_loop(WatchContext& context, const CliOptions& options) {
    if (Result<RootRemoved> ended = WatchSession(context, options).run(); !ended) {
        platform::write_stderr("[watch] Error: " + render_display(ended.error()) + "\n");
        return 1;
    }
    platform::write_stderr("[watch] root removed; exiting\n");
    return 1;
}

}  // namespace corv::cli
