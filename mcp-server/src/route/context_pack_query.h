// The query of "/context_pack", decoded as an HTML form ("+" for space,
// percent escapes, bytes that are not UTF-8 replaced): `project` (required
// unless the server pinned a root), `cursor` and `cards`, other keys
// ignored, a known key given twice refused.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace corv::mcp {

struct ContextPackQuery {
    std::optional<std::string> project;
    std::optional<std::string> cursor;
    std::optional<std::string> cards;
};

// The query, or the decoder's message ("duplicate field `cards`").
std::variant<ContextPackQuery, std::string> decode_context_pack_query(std::string_view query);

}  // namespace corv::mcp
