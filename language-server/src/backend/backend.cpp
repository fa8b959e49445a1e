#include "language-server/src/backend/backend.h"

#include "language-server/src/process/logging.h"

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

}  // namespace corv::lsp::backend
