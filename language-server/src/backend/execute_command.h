// The check behind `corvane.openAtlasCard` (editor/editor_commands.h runs
// every command): `card_path` must name an existing file inside the
// workspace's atlas directory (.corvane/context-atlas), compared on
// canonical paths component by component; the answer is
// {"ok":true,"card_path":<canonical>}. It opens nothing itself. A relative `card_path`
// is taken below the workspace root, not the server's working directory,
// which editors choose freely.
#pragma once

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"

namespace corv::lsp::backend {

Result<nlohmann::json, jsonrpc::ResponseError> execute_command(const nlohmann::json& params,
                                                               const std::optional<std::filesystem::path>& root);

}  // namespace corv::lsp::backend
