// Reader for JSON5 documents (configuration files such as tsconfig.json):
// JSON plus comments, trailing commas, single-quoted strings, unquoted keys,
// hexadecimal numbers, Infinity/NaN, leading or trailing decimal points and
// line continuations. Produces a generic value whose objects keep their keys
// byte-sorted; a key given twice keeps its last value.
#pragma once

#include <nlohmann/json.hpp>

#include <string_view>

#include "common/error/result.h"

namespace corv::json {

// Objects and arrays nested deeper than this are refused, so that hostile
// input cannot exhaust the stack.
inline constexpr int kJson5MaxDepth = 512;

// Parses one JSON5 value (a leading byte-order mark is skipped). Errors are
// InvalidData with a message ending in " at line L column C" (both 1-based,
// the column counted in characters). Invalid UTF-8 inside strings and keys is
// replaced by U+FFFD.
Result<nlohmann::json> parse_json5(std::string_view text);

}  // namespace corv::json
