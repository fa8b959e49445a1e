// The `initialize` handler: adopts the root of `rootUri` unless one is
// pinned, stores the settings of `initializationOptions` and answers the
// initialize result. It never fails.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "language-server/src/backend/backend.h"

namespace corv::lsp::backend {

// The path of a URI (between the authority and any query or fragment),
// percent-decoded so that ".../My%20Project" names the directory that
// exists. A path whose escapes do not decode to UTF-8 is kept as written.
std::string root_from_uri(std::string_view uri);

nlohmann::ordered_json handle_initialize(Backend& backend, const nlohmann::json& params);

}  // namespace corv::lsp::backend
