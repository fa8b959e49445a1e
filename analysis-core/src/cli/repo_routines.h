// Small routines for the literal occurrence scan: path normalisation,
// identifier tokens and hit order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corv::cli {

// Trimmed, every leading "./" removed, then backslashes turned into "/" (so
// ".\src\a.ts" keeps its leading dot: "./src/a.ts").
std::string normalize_relative_path(std::string_view text);

// ASCII letters, digits and "_" only ("-" too with `hyphen_in_token`).
bool is_identifier_token(std::string_view text, bool hyphen_in_token);

// Where a literal occurrence was found.
struct HitPosition {
    std::string_view file;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// By file path (bytes), then line, then column.
bool hit_order_less(const HitPosition& a, const HitPosition& b);

}  // namespace corv::cli
