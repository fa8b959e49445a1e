/*
 * Escapes text one byte at a time and turns escapes back into bytes. Encoding looks at bytes, not
 * characters, so a two-byte UTF-8 character becomes two escapes. Decoding gathers every octet
 * before it checks UTF-8, because a single escape may hold only part of a character.
 */
#include "common/text/percent_encoding.h"

#include "common/text/utf8.h"

namespace corv::text {

namespace {

bool is_unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

// Takes either letter case, and answers -1 for a character that is no hexadecimal digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

void append_percent_encoded(std::string& out, std::string_view text, Slash slash) {
    static constexpr char digits[] = "0123456789ABCDEF";
    out.reserve(out.size() + text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte) || (c == '/' && slash == Slash::kept)) {
            out.push_back(c);
        } else {
            // The array has no terminator, so its size is exactly the three bytes to append: 0x20
            // gives "%20".
            const char escaped[] = {'%', digits[byte >> 4], digits[byte & 0x0F]};
            out.append(escaped, sizeof escaped);
        }
    }
}

std::string percent_encode(std::string_view text) {
    std::string encoded;
    append_percent_encoded(encoded, text, Slash::encoded);
    return encoded;
}

std::optional<std::string> percent_decode(std::string_view text) {
    std::string octets;
    octets.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            octets.push_back(text[i]);
            continue;
        }
        // An escape cut short by the end, such as "%4", reads as -1 here and fails like a bad
        // digit.
        const int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        octets.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!is_valid_utf8(octets)) return std::nullopt;
    return octets;
}

}  // namespace corv::text
