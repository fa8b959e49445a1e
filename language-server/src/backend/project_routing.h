// Which snapshot and which root answer a request's optional `project`: the
// workspace itself, or a sub-workspace registered in `extras`. A project
// that names anything else is unknown: the request is refused, never
// answered from another project's snapshot. Each call holds a lock only
// while it copies or looks up.
#pragma once

#include <filesystem>
#include <string>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "language-server/src/backend/backend.h"

namespace corv::lsp::backend {

// A `project` that is neither the workspace nor a registered sub-workspace,
// resolved as `resolve_project_root` resolves it.
struct UnknownProject {
    std::filesystem::path path;
};

// "unknown project <path>".
std::string unknown_project_message(const UnknownProject& unknown);

using OptionalRoot = std::variant<std::optional<std::filesystem::path>, Cancelled>;
using RoutedRoot = std::variant<std::optional<std::filesystem::path>, Cancelled, UnknownProject>;

// The candidate root of `project`; none stands for the workspace itself. A
// text starting with "/" is absolute, any other is joined to the workspace
// root (none while there is no root); canonical when the file system allows.
OptionalRoot resolve_project_root(const Backend& backend, std::optional<std::string_view> project,
                                  const concurrency::CancelFlag* cancel);

// The workspace's slot, or the registered sub-workspace's; the slot may be
// empty.
std::variant<std::shared_ptr<SnapshotSlot>, Cancelled, UnknownProject> snapshot_for_project(const Backend& backend,
                                                                            std::optional<std::string_view> project,
                                                                            const concurrency::CancelFlag* cancel);

// The registered sub-workspace's root, or the workspace root (none before
// one is known). Never a path that is not registered.
RoutedRoot root_for_project(const Backend& backend, std::optional<std::string_view> project,
                              const concurrency::CancelFlag* cancel);

}  // namespace corv::lsp::backend
