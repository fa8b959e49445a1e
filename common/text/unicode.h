// Unicode-aware text helpers on UTF-8: White_Space trimming, case mapping,
// character classes and terminal display width (utf8proc tables). Inputs are
// expected to be valid UTF-8 (the boundary replaces invalid bytes); an invalid
// sequence is treated as U+FFFD and never throws.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corv::text {

// An inclusive range of code points.
struct CodePointRange {
    char32_t first;
    char32_t last;
};

// The Unicode White_Space property, sorted ranges. The regex translator
// builds `\s` from this same table.
std::span<const CodePointRange> white_space_ranges();

bool is_white_space(char32_t c);
// General categories: letters (L*), upper-case (Lu), lower-case (Ll),
// and alphanumeric (letters or any number N*).
bool is_alphabetic(char32_t c);
bool is_uppercase(char32_t c);
bool is_lowercase(char32_t c);
bool is_alphanumeric(char32_t c);

// Trims White_Space characters (not only ASCII blanks).
std::string_view trim(std::string_view text);
std::string_view trim_start(std::string_view text);
std::string_view trim_end(std::string_view text);

// Full lower-casing: U+0130 becomes "i" + U+0307 and a capital sigma at the
// end of a word becomes the final form; every other character takes its
// simple lower-case mapping.
std::string to_lower(std::string_view text);
// Upper-casing by simple mappings (one character to one character; "ß"
// stays "ß").
std::string to_upper(std::string_view text);
// Only ASCII letters change; every other byte is copied.
std::string ascii_lower(std::string_view text);
std::string ascii_upper(std::string_view text);
// The same as ascii_lower without a copy for a text with no ASCII capital
// (most paths): `text` itself, else its lowered copy made in `storage`.
std::string_view ascii_lower_view(std::string_view text, std::string& storage);
// The letters and digits of the text, in order, fully lower-cased: a
// camel-case, snake-case or kebab-case spelling of the same words gives the
// same text ("getUser", "get_user", "get-user" -> "getuser").
std::string lower_alphanumerics(std::string_view text);

// Columns a terminal gives the text: East Asian wide and full-width
// characters count 2, combining marks and other zero-width characters 0,
// control characters 0, everything else 1.
std::size_t display_width(std::string_view text);

}  // namespace corv::text
