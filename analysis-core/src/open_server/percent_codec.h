// Percent-encoding of text inside request targets and links. "+" is an
// ordinary character both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace corv::open_server {

// Nothing when a "%" lacks two hexadecimal digits or the octets are not
// valid UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

// Every byte but ASCII letters, digits and "-._~" as "%XX" (upper case);
// "/" is encoded too.
std::string percent_encode(std::string_view text);

}  // namespace corv::open_server
