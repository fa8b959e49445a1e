// The server's self-description: the initialize result (standard
// capabilities, `serverInfo`) with the `experimental` block that advertises
// every custom method with the JSON Schema of its parameters. The same
// document answers `initialize` and is printed by `--capabilities`.
//
// Standard members keep the protocol's declaration order (ordered_json);
// the experimental block, its descriptors and the schemas keep their
// members sorted.
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "syntax-extractors/src/extractor_language.h"

namespace corv::lsp::protocol {

inline constexpr std::string_view kServerName = "Corvane Language Server";
inline constexpr std::string_view kServerVersion = "0.12.4";

// The live re-parse block: the registry's language names in its order and
// the fixed facts of the document-change notification.
nlohmann::json describe_live_ast_capability(std::span<const syntax::ExtractorLanguage* const> registry);

nlohmann::json describe_custom_request(nlohmann::json schema);
// The descriptor with every member of `extra` added (replacing one of the
// same name); an `extra` that is no object is dropped.
nlohmann::json merge_capability_fields(nlohmann::json schema, nlohmann::json extra);

nlohmann::ordered_json describe_custom_protocol(nlohmann::json live_ast_capability, bool code_lens_enabled);

// {capabilities, serverInfo}.
nlohmann::ordered_json initialize_result(nlohmann::json live_ast_capability, bool code_lens_enabled);

}  // namespace corv::lsp::protocol
