#include "language-server/src/backend/workspace_loading.h"

#include <exception>
#include <string>
#include <vector>

#include "common/paths/paths.h"
#include "language-server/src/backend/client_messages.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/snapshot/background_scan.h"
#include "language-server/src/snapshot/slot_load.h"
#include "language-server/src/snapshot/sub_workspace_discovery.h"
#include "snapshot/git_state.h"

namespace corv::lsp::backend {

namespace fs = std::filesystem;
using snapshot_state::load_snapshot_into_slot;
using snapshot_state::run_background_scan;
using snapshot_state::SnapshotLoadErrorKind;

namespace {

std::optional<fs::path> current_root(const Backend& backend) { return std::get<0>(workspace_root(backend, nullptr)); }

bool loaded_snapshot_is_stale(const SnapshotSlot& slot, const fs::path& root) {
    auto state = std::get<0>(read_backend_state(slot, nullptr));
    return state && snapshot::snapshot_commit_differs_from_head((**state)->snapshot->metadata, root);
}

// A stale snapshot stays in use when its rescan fails; the client is told
// as usual, only the log says why.
void rescan_stale(SnapshotSlot& slot, const fs::path& root) {
    if (auto scanned = run_background_scan(root, &slot); !scanned) {
        logs::backend().warn("Stale rescan failed: {}", scanned.error().message);
    }
}

void scan_missing(SnapshotSlot& slot, const fs::path& root, const documents::Notify& notify) {
    const std::string shown = paths::from_native(root);
    logs::backend().info("No snapshot found, scanning {}...", shown);
    send_log_message(notify, MessageType::info, "corvane: no snapshot, scanning...");
    // The read-back of the scan fills the slot.
    if (auto scanned = run_background_scan(root, &slot); !scanned) {
        logs::backend().warn("Auto-scan failed: {}", scanned.error().message);
        send_log_message(notify, MessageType::warning, "corvane auto-scan failed: " + scanned.error().message);
        return;
    }
    logs::backend().info("Snapshot loaded after auto-scan for {}", shown);
    send_log_message(notify, MessageType::info, "corvane snapshot loaded (auto-scanned)");
}

std::vector<fs::path> discovered_below(const fs::path& root, std::uint64_t max_depth) {
    try {
        return snapshot_state::discover_sub_workspaces(root, max_depth);
    } catch (const std::exception&) {
        return {};  // a failed walk finds nothing
    }
}

}  // namespace

void load_or_scan_workspace(Backend& backend, const documents::Notify& notify) {
    const auto root = current_root(backend);
    if (!root) return;
    SnapshotSlot& slot = *backend.snapshot;
    auto loaded = load_snapshot_into_slot(slot, *root);
    if (loaded) {
        const std::string shown = paths::from_native(*root);
        if (loaded_snapshot_is_stale(slot, *root)) {
            logs::backend().info("Snapshot stale, rescanning {}", shown);
            send_log_message(notify, MessageType::info, "corvane: snapshot stale, rescanning...");
            rescan_stale(slot, *root);
        }
        logs::backend().info("Loaded snapshot from {}", shown);
        send_log_message(notify, MessageType::info, "corvane snapshot loaded");
        return;
    }
    if (loaded.error().kind == SnapshotLoadErrorKind::not_found) {
        scan_missing(slot, *root, notify);
        return;
    }
    logs::backend().warn("Failed to load snapshot: {}", loaded.error().message);
    send_log_message(notify, MessageType::warning, loaded.error().message);
}

void load_sub_workspaces(Backend& backend) {
    const auto root = current_root(backend);
    if (!root) return;
    const std::uint64_t max_depth = **backend.max_depth.read();
    const std::vector<fs::path> found = discovered_below(*root, max_depth);
    if (found.empty()) return;
    logs::backend().info("corvane-lsp: discovered {} sub-project(s) under {}", found.size(), paths::from_native(*root));
    // Requests routed through the map wait until every slot is loaded.
    auto extras = *backend.extras.write();
    for (const fs::path& path : found) {
        std::shared_ptr<SnapshotSlot>& slot = (*extras)[extras_key(path)];
        if (!slot) slot = std::make_shared<SnapshotSlot>();
        if (auto loaded = load_snapshot_into_slot(*slot, path); !loaded) {
            logs::backend().warn("corvane-lsp: sub-workspace {} load failed: {}", paths::from_native(path),
                                 loaded.error().message);
        }
    }
}

}  // namespace corv::lsp::backend
