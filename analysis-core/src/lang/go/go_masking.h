// A Go source text with its comments and the insides of its string and rune
// literals blanked (line feeds kept, so lines and offsets stay): what is left
// are the names the code itself uses.
#pragma once

#include <string>
#include <string_view>

namespace corv::lang::go {

std::string mask_go_comments_and_literals(std::string_view text);

}  // namespace corv::lang::go
