/*
 * Maps a request's optional project text to a snapshot slot or a root. The text is first reduced
 * to a candidate path, or to none for the workspace itself; a candidate is then accepted only if
 * it is found in `extras`. The slot lookup and the root lookup each run this resolution anew, so
 * each judges the registry and the root as they are at its own call. A cancelled wait is passed up
 * as `Cancelled`.
 */
#include "language-server/src/backend/project_routing.h"

#include <string>

#include "common/error/result.h"
#include "common/paths/paths.h"
#include "language-server/src/process/logging.h"
#include "support/fs_utils.h"

namespace corv::lsp::backend {

namespace {

// The candidate's registered slot, or null.
std::variant<std::shared_ptr<SnapshotSlot>, Cancelled> registered_slot(const Backend& backend,
                                                                       const std::filesystem::path& candidate,
                                                                       const concurrency::CancelFlag* cancel) {
    auto extras = backend.extras.read(cancel);
    if (!extras) return Cancelled{};
    const auto found = (*extras)->find(extras_key(candidate));
    if (found == (*extras)->end()) return std::shared_ptr<SnapshotSlot>();
    // Copies the shared pointer while the read guard is alive, so the slot remains usable after
    // the lock is gone.
    return found->second;
}

}  // namespace

std::string unknown_project_message(const UnknownProject& unknown) {
    return "unknown project " + paths::from_native(unknown.path);
}

OptionalRoot resolve_project_root(const Backend& backend, std::optional<std::string_view> project,
                                  const concurrency::CancelFlag* cancel) {
    if (!project) return std::nullopt;
    std::filesystem::path candidate;
    if (project->starts_with('/')) {
        candidate = std::filesystem::path(*project);
    } else {
        auto root = workspace_root(backend, cancel);
        if (std::holds_alternative<Cancelled>(root)) return Cancelled{};
        const auto& known = std::get<0>(root);
        // A relative text without a root ends as none, so callers fall back to the workspace's own
        // slot rather than report an unknown project.
        if (!known) return std::nullopt;
        candidate = *known / std::filesystem::path(*project);
    }
    // With an existing root /w, `.` gives /w/., which resolves to /w and is recognized below as
    // the workspace; `libs/a` gives /w/libs/a and stays a candidate.
    candidate = fs_utils::canonical_or_given(candidate);
    // Read again: a root set meanwhile by `initialize` counts from here.
    auto root = workspace_root(backend, cancel);
    if (std::holds_alternative<Cancelled>(root)) return Cancelled{};
    const auto& known = std::get<0>(root);
    if (known && extras_key(*known) == extras_key(candidate)) return std::nullopt;
    return candidate;
}

std::variant<std::shared_ptr<SnapshotSlot>, Cancelled, UnknownProject> snapshot_for_project(
    const Backend& backend, std::optional<std::string_view> project, const concurrency::CancelFlag* cancel) {
    auto candidate = resolve_project_root(backend, project, cancel);
    if (std::holds_alternative<Cancelled>(candidate)) return Cancelled{};
    const auto& path = std::get<0>(candidate);
    if (!path) return backend.snapshot;
    auto slot = registered_slot(backend, *path, cancel);
    if (std::holds_alternative<Cancelled>(slot)) return Cancelled{};
    // Null means not registered. A slot that is registered but not yet filled is non-null and is
    // returned, leaving the caller to test its content.
    if (auto& found = std::get<0>(slot)) return std::move(found);
    logs::backend().debug("corvane/route: project {} is not a known workspace", debug_quote(paths::from_native(*path)));
    return UnknownProject{*path};
}

RoutedRoot root_for_project(const Backend& backend, std::optional<std::string_view> project,
                              const concurrency::CancelFlag* cancel) {
    auto candidate = resolve_project_root(backend, project, cancel);
    if (std::holds_alternative<Cancelled>(candidate)) return Cancelled{};
    const auto& path = std::get<0>(candidate);
    if (path) {
        auto slot = registered_slot(backend, *path, cancel);
        if (std::holds_alternative<Cancelled>(slot)) return Cancelled{};
        if (std::get<0>(slot)) return *path;
        return UnknownProject{*path};
    }
    // Reached when the project stands for the workspace itself; the result can still be none,
    // which the caller has to handle.
    auto root = workspace_root(backend, cancel);
    if (std::holds_alternative<Cancelled>(root)) return Cancelled{};
    return std::get<0>(std::move(root));
}

}  // namespace corv::lsp::backend
