/*
 * Fills the snapshot slots that requests read: first the workspace's own slot, then one slot per
 * discovered sub-workspace in the shared `extras` map. The main slot is filled by a scan when no
 * snapshot exists and by a refresh otherwise, and each outcome is logged and sent to the client.
 * Sub-workspaces are only loaded, and a failure there is logged while the loop goes on with the
 * next.
 */
#include "language-server/src/backend/workspace_loading.h"

#include <exception>
#include <string>
#include <vector>

#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "language-server/src/backend/client_messages.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/snapshot/background_scan.h"
#include "language-server/src/snapshot/slot_load.h"
#include "language-server/src/snapshot/sub_workspace_discovery.h"
#include "snapshot/snapshot_store.h"

namespace corv::lsp::backend {

namespace fs = std::filesystem;
using snapshot_state::load_snapshot_into_slot;
using snapshot_state::refresh_snapshot_into_slot;
using snapshot_state::run_background_scan;

namespace {

// Passes no cancel flag and so takes the root alternative without testing for `Cancelled`;
// `std::get` would throw on the other one.
std::optional<fs::path> current_root(const Backend& backend) { return std::get<0>(workspace_root(backend, nullptr)); }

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

// Tells the client when the session's freshness test rescans: a damaged
// snapshot as a warning, any other reason as a stale one. Every notice goes
// to the log.
class RescanNotices {
public:
    explicit RescanNotices(const documents::Notify& notify) : notify_(notify) {}

    void operator()(const std::string& line) {
        const std::string_view text = text::trim(line);
        logs::backend().info("{}", text);
        // Only the first matching line is told to the client, since `told_` stays set for the life
        // of this object. Lines without the prefix, or without one of the two words, stop at the
        // log.
        if (told_ || !text.starts_with("[corv] ") || !text::contains_any(text, {"rescanning", "refreshing"})) return;
        told_ = true;
        if (text::contains(text, "unreadable")) {
            // Drops the seven characters of "[corv] ", which the test above has proved present:
            // "[corv] snapshot unreadable, rescanning" is sent as "snapshot unreadable,
            // rescanning".
            send_log_message(notify_, MessageType::warning, std::string(text.substr(7)));
        } else {
            send_log_message(notify_, MessageType::info, "corvane: snapshot stale, rescanning...");
        }
    }

private:
    const documents::Notify& notify_;
    bool told_ = false;
};

}  // namespace

void load_or_scan_workspace(Backend& backend, const documents::Notify& notify) {
    const auto root = current_root(backend);
    if (!root) return;
    SnapshotSlot& slot = *backend.snapshot;
    if (!snapshot::snapshot_exists(*root)) {
        scan_missing(slot, *root, notify);
        return;
    }
    // Made anew for each load, so every refresh can notify the client once again.
    RescanNotices notices(notify);
    auto loaded = refresh_snapshot_into_slot(slot, *root, [&notices](const std::string& line) { notices(line); });
    if (!loaded) {
        logs::backend().warn("Failed to load snapshot: {}", loaded.error().message);
        send_log_message(notify, MessageType::warning, loaded.error().message);
        return;
    }
    logs::backend().info("Loaded snapshot from {}", paths::from_native(*root));
    send_log_message(notify, MessageType::info, "corvane snapshot loaded");
}

void load_sub_workspaces(Backend& backend) {
    const auto root = current_root(backend);
    if (!root) return;
    const std::uint64_t max_depth = **backend.max_depth.read();
    // The walk runs before the write access is taken, so requests are not held up by it; finding
    // nothing returns without locking the map at all.
    const std::vector<fs::path> found = discovered_below(*root, max_depth);
    if (found.empty()) return;
    logs::backend().info("corvane-lsp: discovered {} sub-project(s) under {}", found.size(), paths::from_native(*root));
    // Requests routed through the map wait until every slot is loaded.
    auto extras = *backend.extras.write();
    for (const fs::path& path : found) {
        // A path seen for the first time gets a null pointer from `[]` and then a fresh slot. A
        // known path keeps its slot and is loaded in place, so whoever already shares that slot
        // sees the new state. The slot stays registered when its load fails.
        std::shared_ptr<SnapshotSlot>& slot = (*extras)[extras_key(path)];
        if (!slot) slot = std::make_shared<SnapshotSlot>();
        if (auto loaded = load_snapshot_into_slot(*slot, path); !loaded) {
            logs::backend().warn("corvane-lsp: sub-workspace {} load failed: {}", paths::from_native(path),
                                 loaded.error().message);
        }
    }
}

}  // namespace corv::lsp::backend
