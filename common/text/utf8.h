// UTF-8 at the boundary: lossy decoding of bytes that come from files, paths
// and child processes (every invalid sequence becomes U+FFFD, one per maximal
// subpart, as the common lossy decoders do), validation, code-point iteration
// and character-safe truncation. Nothing here throws on bad input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace corv::text {

inline constexpr char32_t kReplacementChar = 0xFFFD;

bool is_valid_utf8(std::string_view bytes);

// Length of the well-formed UTF-8 sequence that starts at `offset` (1 for an
// ASCII byte), or 0 when the bytes there do not form one.
std::size_t well_formed_length_at(std::string_view bytes, std::size_t offset);

// `bytes` with every invalid sequence replaced by U+FFFD. A maximal subpart
// (the longest prefix of a well-formed sequence) is replaced as one unit, so
// "\xE2\x82" becomes one U+FFFD and "\xFF\xFF" two.
std::string from_utf8_lossy(std::string_view bytes);

// Decodes the code point that starts at `offset` and advances `offset` past
// it. An invalid sequence yields U+FFFD and advances by its maximal subpart
// (at least one byte). `offset` must be below `text.size()`.
char32_t decode_next(std::string_view text, std::size_t& offset);

// Appends the UTF-8 encoding of `code_point` (U+FFFD for a surrogate or a
// value above U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

// Number of code points (an invalid sequence counts as one, as after lossy
// decoding).
std::size_t char_count(std::string_view text);

// The longest prefix of `text` holding at most `max_chars` code points; never
// cuts a multi-byte character.
std::string_view truncate_chars(std::string_view text, std::size_t max_chars);

}  // namespace corv::text
