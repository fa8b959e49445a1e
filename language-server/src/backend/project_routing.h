// Which snapshot and which root answer a request's optional `project`: the
// workspace itself, or a sub-workspace registered in `extras`. A project
// that names anything else is answered from the workspace; routing never
// fails. Each call holds a lock only while it copies or looks up.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

#include "language-server/src/backend/backend.h"

namespace corv::lsp::backend {

using OptionalRoot = std::variant<std::optional<std::filesystem::path>, Cancelled>;

// The candidate root of `project`; none stands for the workspace itself. A
// text starting with "/" is absolute, any other is joined to the workspace
// root (none while there is no root); canonical when the file system allows.
OptionalRoot resolve_project_root(const Backend& backend, std::optional<std::string_view> project,
                                  const concurrency::CancelFlag* cancel);

// The registered sub-workspace's slot, else the workspace's own (a debug
// line says so when a candidate was not registered). The slot may be empty.
std::variant<std::shared_ptr<SnapshotSlot>, Cancelled> snapshot_for_project(const Backend& backend,
                                                                            std::optional<std::string_view> project,
                                                                            const concurrency::CancelFlag* cancel);

// The registered sub-workspace's root, else the workspace root (none before
// one is known). Never a path that is not registered.
OptionalRoot root_for_project(const Backend& backend, std::optional<std::string_view> project,
                              const concurrency::CancelFlag* cancel);

}  // namespace corv::lsp::backend
