#include "language-server/src/snapshot/slot_load.h"

#include <exception>
#include <memory>
#include <utility>

#include "snapshot/snapshot_store.h"

namespace corv::lsp::snapshot_state {

namespace {

SnapshotLoadError read_failure(const std::filesystem::path& root, const std::string& why) {
    return {SnapshotLoadErrorKind::read_failure, "Error reading snapshot " + root.string() + ": " + why};
}

}  // namespace

Result<SharedSnapshot, SnapshotLoadError> load_snapshot_into_slot(backend::SnapshotSlot& slot,
                                                                   const std::filesystem::path& root) {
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
        loaded = std::make_shared<const snapshot::Snapshot>(std::move(*result));
    } catch (const std::exception& failure) {
        return read_failure(root, std::string("task join error: ") + failure.what());
    }
    auto content = slot.content.write();
    // A load that started later has already put a newer file in.
    if (sequence < slot.latest_swapped_load) return loaded;
    slot.latest_swapped_load = sequence;
    **content = backend::LoadedSnapshot{loaded, root};
    return loaded;
}

SharedSnapshot current_snapshot(const backend::SnapshotSlot& slot) {
    auto state = std::get<0>(backend::read_backend_state(slot, nullptr));
    return state ? (**state)->snapshot : nullptr;
}

}  // namespace corv::lsp::snapshot_state
