// Percent-encoding of text inside request targets and links. "+" is an
// ordinary character both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/text/percent_encoding.h"

namespace corv::open_server {

using text::percent_decode;

// The links' encoding, in which "/" is encoded too.
using text::percent_encode;

}  // namespace corv::open_server
