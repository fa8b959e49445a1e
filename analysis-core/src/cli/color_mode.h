// The colour setting of the command line ("--color auto|always|never").
#pragma once

#include <string_view>

#include "common/error/result.h"
#include "platform/terminal.h"

namespace corv::cli {

// Auto (0), Always (1), Never (2): the platform's colour policy takes it as is.
using ColorMode = platform::ColorMode;

// Case-insensitive: "auto"; "always", "yes", "true"; "never", "no", "false".
// Anything else is a usage error naming the text as typed.
Result<ColorMode> parse_color_mode(std::string_view text);

}  // namespace corv::cli
