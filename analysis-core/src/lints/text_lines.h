// The line split the lint rules read texts by: lines end at "\n", a "\r"
// right before it is dropped, a last line without terminator counts, and an
// empty text has no lines.
#pragma once

#include <string_view>
#include <vector>

namespace corv::analyzer::lint {

std::vector<std::string_view> split_lines(std::string_view text);

}  // namespace corv::analyzer::lint
