// Percent-encoding of text inside request targets and links. "+" is an
// ordinary character both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/text/percent_encoding.h"

namespace corv::open_server {

// Nothing when a "%" lacks two hexadecimal digits or the octets are not
// valid UTF-8.
std::optional<std::string> percent_decode(std::string_view text);

// The links' encoding, in which "/" is encoded too.
using text::percent_encode;

}  // namespace corv::open_server
