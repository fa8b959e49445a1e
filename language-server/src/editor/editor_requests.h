// The two editor requests as the server receives them: their parameters
// read, the stores and the snapshot each copied out under its own access
// (never two at once), the answer built without any lock held.
#pragma once

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/backend/backend.h"

namespace corv::lsp::editor {

// A list of CodeAction, or null.
Result<nlohmann::json, jsonrpc::ResponseError> handle_code_action(const backend::Backend& backend,
                                                                  const nlohmann::json& params);

// A list of CodeLens, or null.
Result<nlohmann::json, jsonrpc::ResponseError> handle_code_lens(const backend::Backend& backend,
                                                                const nlohmann::json& params);

}  // namespace corv::lsp::editor
