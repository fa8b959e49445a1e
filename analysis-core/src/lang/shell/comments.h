// Cutting the comment off one line of a shell script: a "#" outside quotes
// that starts the line or follows a byte other than "$" and "{" ("$#" and
// "${#arr}" are not comments). Backslashes escape the next byte, inside
// quotes too. Heredocs and multi-line strings are not tracked.
#pragma once

#include <string_view>

namespace corv::lang::shell {

std::string_view without_comment(std::string_view line);

}  // namespace corv::lang::shell
