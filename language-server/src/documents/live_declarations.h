// The declarations of a live parse that symbol changes are tracked by:
// functions, generators, function signatures, classes and abstract classes
// (the last three where the grammar has them), in document order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <tree_sitter/api.h>

namespace corv::lsp::documents {

struct LiveDeclaration {
    std::string name;
    std::string_view kind;  // "class" or "function"
    std::uint32_t start_byte = 0;
    std::uint32_t end_byte = 0;
    std::uint32_t line = 0;  // zero-based row of the start
    // Compared inside the server only, never sent.
    std::uint64_t body_hash = 0;
};

// Empty for a language without a declaration query.
std::vector<LiveDeclaration> collect_live_declarations(const TSTree& tree, std::string_view text,
                                                       std::string_view language_name);

// A stable 64-bit hash (FNV-1a) of the length, as 8 little-endian bytes,
// followed by the bytes.
std::uint64_t declaration_body_hash(std::string_view bytes);

}  // namespace corv::lsp::documents
