/*
 * Gives handlers cancellable access to the shared backend state: each lookup waits for a lock and
 * answers Cancelled when it gets no guard. The root and the baselines pointer are handed out as
 * copies, while a snapshot comes with its read guard, so its slot stays locked until the caller
 * drops it.
 */
#include "language-server/src/backend/backend.h"

#include "common/paths/paths.h"
#include "language-server/src/process/logging.h"
#include "support/fs_utils.h"

namespace corv::lsp::backend {

Backend::Backend(std::optional<std::filesystem::path> pinned_root) : root(pinned_root) {
    if (pinned_root) logs::backend().info("Workspace root pinned via --root: {}", pinned_root->string());
}

std::variant<std::optional<std::filesystem::path>, Cancelled> workspace_root(const Backend& backend,
                                                                             const concurrency::CancelFlag* cancel) {
    auto guard = backend.root.read(cancel);
    if (!guard) return Cancelled{};
    return **guard;
}

std::variant<std::optional<SnapshotReadGuard>, Cancelled> read_backend_state(const SnapshotSlot& slot,
                                                                            const concurrency::CancelFlag* cancel) {
    auto guard = slot.content.read(cancel);
    if (!guard) return Cancelled{};
    if (!guard->operator*().has_value()) return std::optional<SnapshotReadGuard>();
    return std::optional<SnapshotReadGuard>(std::move(*guard));
}

std::filesystem::path extras_key(const std::filesystem::path& path) { return paths::normalize(path.native()); }

std::variant<SharedBaselines, Cancelled> diff_baselines_for(Backend& backend, const std::filesystem::path& root,
                                                            const concurrency::CancelFlag* cancel) {
    // Resolved before the lock is taken, so file system access doesn't hold up other users of the
    // map.
    const std::filesystem::path key = fs_utils::canonical_or_given(root);
    auto map = backend.diff_baselines.write(cancel);
    if (!map) return Cancelled{};
    // A new key starts as a null pointer and is filled under the same write access, so concurrent
    // callers share one object.
    SharedBaselines& baselines = (**map)[key];
    if (!baselines) baselines = std::make_shared<concurrency::Guarded<snapshot_state::DiffBaselines>>();
    return baselines;
}

}  // namespace corv::lsp::backend
