// Splitting text into lines and into white-space separated words, the two
// splits the line-oriented language readers use. Views into the given text;
// nothing is copied.
#pragma once

#include <string_view>
#include <vector>

namespace corv::text {

// Lines end at "\n" and a "\r" right before it is dropped; a last line
// without terminator counts (a lone "\r" at its end stays), a trailing "\n"
// adds no empty line, and an empty text has no lines.
std::vector<std::string_view> split_lines(std::string_view text);

// The non-empty runs between White_Space characters (Unicode, as `trim`).
std::vector<std::string_view> split_whitespace(std::string_view text);

// The first non-empty run between White_Space characters; empty when there
// is none.
std::string_view first_word(std::string_view text);

}  // namespace corv::text
