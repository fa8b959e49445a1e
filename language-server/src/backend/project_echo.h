// The identity block some results carry, so a caller sees which project
// and which snapshot answered: every member always written, null where
// absent, in this order.
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/backend.h"

namespace corv::lsp::backend {

// `requested` is the request's `project` text as sent.
nlohmann::ordered_json project_echo(std::optional<std::string_view> requested, const LoadedSnapshot& answering);

}  // namespace corv::lsp::backend
