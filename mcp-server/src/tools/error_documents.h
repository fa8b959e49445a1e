// Writing tool documents, and the answers of the tools that report failures
// as JSON (suppressions, context, prism): one compact line holding the single
// member "error".
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error/result.h"

namespace corv::mcp {

// `document` with `indent` spaces per level (-1: one line); the writer's
// message when a text in it is not UTF-8.
Result<std::string> write_json(const nlohmann::json& document, int indent);

// `{"error": message}` on one line.
std::string message_error_json(std::string_view message);

// The same for an error's top message (its causes are not shown).
template <class E>
std::string error_json(const E& error) {
    return message_error_json(error.message);
}

}  // namespace corv::mcp
