// `workspace/executeCommand` serves one command, `corvane.openAtlasCard`: it
// checks that `card_path` names an existing file inside the workspace's
// atlas directory (.corvane/context-atlas), compared on canonical paths
// component by component, and answers {"ok":true,"card_path":<canonical>}
// for the client to open. It never opens the card. A relative `card_path`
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
