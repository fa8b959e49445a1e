// `corvane/workspaces`: the workspace root and every registered
// sub-workspace, each with the state of its snapshot and the age of its
// snapshot file. Answers in every state, never an error of its own.
#pragma once

#include <filesystem>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/backend/backend.h"

namespace corv::lsp::backend {

// {"workspaces": [...]}: the root's entry first, then the sub-workspaces
// by their root text. Only a cancel yields the error.
Result<nlohmann::json, jsonrpc::ResponseError> list_workspaces(const Backend& backend,
                                                               const concurrency::CancelFlag& cancel);

// One entry; none when cancelled while waiting for the slot.
std::optional<nlohmann::json> workspace_entry(const std::filesystem::path& root, const SnapshotSlot& slot, bool is_root,
                                              const concurrency::CancelFlag& cancel);

}  // namespace corv::lsp::backend
