/*
 * Splits the raw query at "&" and then at the first "=", and decodes keys and values only
 * afterwards, so an escaped "%26" or "%3D" stays part of its text.
 */
#include "mcp-server/src/route/context_pack_query.h"

#include "common/text/utf8.h"
#include "mcp-server/src/support/split_on.h"

namespace corv::mcp {
namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A "%" without two hex digits after it stays as it is.
std::string form_decode(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            bytes += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            // "%2F" gives 2 * 16 + 15 = 47, the byte for "/".
            bytes += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            bytes += c;
        }
    }
    // Repair waits until all bytes are joined, since one character may span several escapes:
    // "%C3%A9" is a single é.
    return text::from_utf8_lossy(bytes);
}

}  // namespace

std::variant<ContextPackQuery, std::string> decode_context_pack_query(std::string_view query) {
    ContextPackQuery decoded;
    for (const std::string_view pair : split_on(query, '&')) {
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const std::string key = form_decode(pair.substr(0, equals));
        // A key without "=" counts as given with an empty value, so "cards&cards=a" is a
        // duplicate.
        std::string value = equals == std::string_view::npos ? std::string() : form_decode(pair.substr(equals + 1));
        // Keys are compared after decoding, so "%63ards" is `cards` too.
        std::optional<std::string>* slot = key == "project" ? &decoded.project
                                           : key == "cursor" ? &decoded.cursor
                                           : key == "cards"  ? &decoded.cards
                                                             : nullptr;
        if (slot == nullptr) continue;
        if (slot->has_value()) return "duplicate field `" + key + "`";
        *slot = std::move(value);
    }
    return decoded;
}

}  // namespace corv::mcp
