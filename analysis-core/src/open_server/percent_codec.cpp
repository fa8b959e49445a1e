/*
 * Decodes percent-escapes in one pass over the text and rejects the whole text, not only the bad
 * part, on a broken escape or invalid UTF-8.
 */
#include "open_server/percent_codec.h"

#include "common/text/utf8.h"

namespace corv::open_server {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percent_decode(std::string_view text) {
    std::string octets;
    octets.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            octets.push_back(text[i]);
            continue;
        }
        // A missing digit counts as a bad one: "%2F" gives 2 * 16 + 15 = 47, "%2" gives nothing.
        const int high = i + 1 < text.size() ? hex_value(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hex_value(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        octets.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    // Checked at the end, since one character may span several escapes, as in "%C3%A9".
    if (!text::is_valid_utf8(octets)) return std::nullopt;
    return octets;
}

}  // namespace corv::open_server
