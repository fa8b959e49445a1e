// The lenient count of tool parameters: a non-negative JSON integer, or a
// text holding one (blanks around it and one leading "+" allowed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "common/json/tokenizer.h"

namespace corv::mcp {

// The value as sent: a JSON number, a JSON text, or anything else.
struct OtherJsonValue {};
using StringOrNumInput = std::variant<json::Number, std::string, OtherJsonValue>;

// The count, or the decoder's message ("invalid number: <text as sent>", or
// "data did not match any variant of untagged enum StringOrNum").
std::variant<std::uint64_t, std::string> parse_string_or_num(const StringOrNumInput& value);

}  // namespace corv::mcp
