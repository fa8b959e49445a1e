/*
 * Loads a snapshot and publishes it in a slot, either as stored or after a refresh. Both loaders
 * first take a number from `loads_started`, do the slow work without the slot's write access,
 * reject a snapshot made for other roots and hand the rest to `swap_in`. Failures return before
 * that step, so the slot keeps its content. `current_snapshot` reads back what was published.
 */
#include "language-server/src/snapshot/slot_load.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "scan/root_scan_settings.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/snapshot_store.h"

namespace corv::lsp::snapshot_state {

namespace {

SnapshotLoadError read_failure(const std::filesystem::path& root, const std::string& why) {
    return {SnapshotLoadErrorKind::read_failure, "Error reading snapshot " + root.string() + ": " + why};
}

std::optional<SnapshotLoadError> made_for_other_roots(const snapshot::Snapshot& loaded,
                                                      const std::filesystem::path& root) {
    // A snapshot that records no roots cannot say whose it is; it is taken as the root's.
    if (loaded.metadata.roots.empty()) return std::nullopt;
    // No text from this call means the roots agree and the snapshot is accepted.
    const std::optional<std::string> theirs = session::differing_snapshot_roots(loaded, {root}, root);
    if (!theirs) return std::nullopt;
    return read_failure(root, "the snapshot was made for other roots: [" + *theirs + "]");
}

// Puts `loaded` into the slot unless a load that started later already did.
SharedSnapshot swap_in(backend::SnapshotSlot& slot, std::uint64_t sequence, SharedSnapshot loaded,
                       const std::filesystem::path& root) {
    auto content = slot.content.write();
    // Compared and updated under the write access, so two finishing loads cannot interleave. If
    // load 2 finishes before load 1, it sets the mark to 2; load 1 then finds 1 < 2 and leaves the
    // slot alone, but its caller still gets what it loaded.
    if (sequence < slot.latest_swapped_load) return loaded;
    slot.latest_swapped_load = sequence;
    **content = backend::LoadedSnapshot{loaded, root};
    return loaded;
}

}  // namespace

Result<SharedSnapshot, SnapshotLoadError> load_snapshot_into_slot(backend::SnapshotSlot& slot,
                                                                   const std::filesystem::path& root) {
    // Taken before the reading starts, so loads are ranked by start and not by finish. A failed
    // load uses up its number but never moves `latest_swapped_load`, so it does not hold back an
    // older load still running.
    const std::uint64_t sequence = ++slot.loads_started;
    SharedSnapshot loaded;
    try {
        auto result = snapshot::load_snapshot(root);
        if (!result) {
            if (result.error().kind == ErrorKind::NotFound) {
                return SnapshotLoadError{SnapshotLoadErrorKind::not_found,
                                         "Snapshot not found at " + (root / ".corvane").string() +
                                             ". Run `corv` to scan your project first."};
            }
            return read_failure(root, render_display(result.error()));
        }
        // Has to run before the move below, which empties `*result`.
        if (auto other = made_for_other_roots(*result, root)) return std::move(*other);
        loaded = std::make_shared<const snapshot::Snapshot>(std::move(*result));
    } catch (const std::exception& failure) {
        // Standard exceptions become an ordinary error result, so callers handle them like any
        // other read failure.
        return read_failure(root, std::string("task join error: ") + failure.what());
    }
    return swap_in(slot, sequence, std::move(loaded), root);
}

Result<SharedSnapshot, SnapshotLoadError> refresh_snapshot_into_slot(
    backend::SnapshotSlot& slot, const std::filesystem::path& root,
    const std::function<void(const std::string&)>& notices) {
    const std::uint64_t sequence = ++slot.loads_started;
    SharedSnapshot loaded;
    try {
        session::SessionPolicy policy;
        policy.exact_root = true;
        session::Rescan rescan;
        // The callback refers to the caller's `notices`, so it must not be kept beyond this call.
        rescan.config = [&notices](const std::string& first_root) {
            return analyzer::plain_scan_config(first_root, false, notices);
        };
        rescan.reporting.quiet = true;
        auto result = session::load_or_refresh_snapshot({root}, policy, rescan, notices);
        if (!result) return read_failure(root, render_display(result.error()));
        // The roots are checked here as well, whether the snapshot was reused or newly scanned.
        if (auto other = made_for_other_roots(*result, root)) return std::move(*other);
        loaded = std::make_shared<const snapshot::Snapshot>(std::move(*result));
    } catch (const std::exception& failure) {
        return read_failure(root, std::string("task join error: ") + failure.what());
    }
    return swap_in(slot, sequence, std::move(loaded), root);
}

SharedSnapshot current_snapshot(const backend::SnapshotSlot& slot) {
    auto state = std::get<0>(backend::read_backend_state(slot, nullptr));
    // The shared pointer is copied while `state` still holds the read access; the caller may keep
    // it even if a later load replaces the slot's content.
    return state ? (**state)->snapshot : nullptr;
}

}  // namespace corv::lsp::snapshot_state
