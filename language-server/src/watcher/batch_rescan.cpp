/*
 * Runs one full rescan for a gathered batch: the root first, then each registered sub-workspace
 * with a changed path below it, one after another. Every scan goes through `run_background_scan`,
 * which refreshes the slot it is given, so the snapshot held until then must be fetched beforehand
 * to serve as a diff baseline. Only a failure of the root scan ends the batch early, apart from a
 * stop, which is looked at between the steps.
 */
#include "language-server/src/watcher/batch_rescan.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "common/paths/paths.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/protocol/scan_progress.h"
#include "language-server/src/snapshot/background_scan.h"
#include "language-server/src/snapshot/slot_load.h"
#include "support/fs_utils.h"

namespace corv::lsp::watcher {

namespace fs = std::filesystem;
using snapshot_state::current_snapshot;
using snapshot_state::run_background_scan;

namespace {

// A stop raised midway silences all later messages, so a client may see "scanning" with no "done"
// or "failed" after it.
void send(const RescanContext& context, protocol::ScanProgress progress) {
    if (context.stop.raised()) return;
    context.notify(protocol::kScanProgressMethod, protocol::scan_progress_json(progress));
}

protocol::ScanProgress failed(std::string message) { return {"failed", 0, 0, std::nullopt, std::move(message)}; }

// Copies the map's entries out, so the read access ends on return instead of lasting through the
// scans; the shared pointers keep each slot alive meanwhile.
std::vector<std::pair<fs::path, std::shared_ptr<backend::SnapshotSlot>>> registered_sub_workspaces(
    const backend::Backend& backend) {
    auto extras = *backend.extras.read();
    return {extras->begin(), extras->end()};
}

// A failure here is only logged: the caller's loop goes on to the next sub-workspace and still
// ends with "done".
void rescan_sub_workspace(backend::Backend& backend, const fs::path& path, backend::SnapshotSlot& slot) {
    remember_watcher_baseline(backend, path, current_snapshot(slot));
    // The read-back of the scan reloads the slot.
    if (auto scanned = run_background_scan(path, &slot); !scanned) {
        logs::backend().warn("corvane-lsp: sub-workspace rescan failed for {}: {}", paths::from_native(path),
                             scanned.error().message);
    }
}

}  // namespace

void remember_watcher_baseline(backend::Backend& backend, const fs::path& project,
                               snapshot_state::SharedSnapshot replaced) {
    if (!replaced) return;
    // Snapshots are immutable: sharing one is the copy.
    auto baselines = std::get<0>(backend::diff_baselines_for(backend, project, nullptr));
    auto record = *baselines->write();
    // Must come before the move below, which leaves `replaced` empty.
    snapshot_state::remember_diff_baseline(*record, replaced);
    record->last_scan = std::move(replaced);
}

std::vector<fs::path> touched_sub_workspaces(const std::vector<fs::path>& sub_workspaces, const fs::path& root,
                                             const Batch& relevant) {
    if (relevant.lost_events) return sub_workspaces;
    const fs::path canonical_root = fs_utils::canonical_or_given(root);
    std::vector<fs::path> touched;
    for (const fs::path& sub : sub_workspaces) {
        const bool under = std::any_of(relevant.paths.begin(), relevant.paths.end(), [&](const fs::path& changed) {
            const auto below = paths::strip_prefix(changed.native(), root.native());
            // Changes are spelled from the root as watched, sub-workspaces canonically. With a
            // root `/w` linking to `/data/repo`, `/w/libs/a/x.c` becomes `/data/repo/libs/a/x.c`
            // and so falls under `/data/repo/libs/a`.
            const fs::path spelled = below ? canonical_root / std::string(*below) : changed;
            return paths::starts_with(spelled.native(), sub.native());
        });
        if (under) touched.push_back(sub);
    }
    return touched;
}

void rescan_batch(const RescanContext& context, const Batch& relevant) {
    send(context, {"scanning", 0, 0, std::nullopt, std::nullopt});
    backend::SnapshotSlot& slot = *context.backend.snapshot;
    // Taken before the scan, since the reload puts a new snapshot in the slot and the old one
    // could no longer be recorded.
    snapshot_state::SharedSnapshot replaced = current_snapshot(slot);
    // The read-back of the scan reloads the slot; a failed one is a failed rescan.
    auto scanned = run_background_scan(context.root, &slot);
    if (!scanned) {
        send(context, failed("rescan failed: " + scanned.error().message));
        return;
    }
    // The count covers the root's scan alone and is reused for "done"; sub-workspace files are not
    // added.
    const std::uint64_t files = *scanned;
    send(context, {"composing", files, files, std::nullopt, std::nullopt});
    remember_watcher_baseline(context.backend, context.root, std::move(replaced));
    const auto subs = registered_sub_workspaces(context.backend);
    std::vector<fs::path> paths;
    for (const auto& [path, slot] : subs) paths.push_back(path);
    const std::vector<fs::path> touched = touched_sub_workspaces(paths, context.root, relevant);
    for (const auto& [path, slot] : subs) {
        if (context.stop.raised()) return;
        if (std::find(touched.begin(), touched.end(), path) != touched.end()) {
            rescan_sub_workspace(context.backend, path, *slot);
        }
    }
    if (context.stop.raised()) return;
    context.backend.republish_open_documents();
    send(context, {"done", files, files, std::nullopt, std::nullopt});
}

}  // namespace corv::lsp::watcher
