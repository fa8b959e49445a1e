/*
 * Copies text from left to right and replaces what could steer a terminal with escapes. ASCII
 * bytes are settled one at a time; a higher byte is first measured as the start of a UTF-8
 * sequence, which is then kept whole or escaped byte by byte. The form for several lines cuts at
 * the line breaks and runs the same scan on each piece.
 */
#include "output/visible_text.h"

#include <fmt/format.h>

#include "common/text/utf8.h"

namespace corv::output {

namespace {

void append_escaped_byte(std::string& out, unsigned char byte) {
    switch (byte) {
        case '\t': out += "\\t"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        default: out += fmt::format("\\x{:02x}", byte);
    }
}

// U+0080-U+009F, encoded as 0xC2 0x80-0x9F: terminals take some of them
// (U+009B) for the escape that starts a control sequence.
bool is_c1_control(std::string_view sequence) {
    // The second byte needs only an upper bound, because the caller passes well-formed sequences,
    // where it is at least 0x80.
    return sequence.size() == 2 && static_cast<unsigned char>(sequence[0]) == 0xC2 &&
           static_cast<unsigned char>(sequence[1]) <= 0x9F;
}

// The bidirectional embeddings, overrides and isolates (U+202A-U+202E,
// U+2066-U+2069): they reorder what a terminal shows, so a name can read as
// something it is not.
bool is_bidi_control(std::string_view sequence) {
    if (sequence.size() != 3 || static_cast<unsigned char>(sequence[0]) != 0xE2) return false;
    const auto second = static_cast<unsigned char>(sequence[1]);
    const auto third = static_cast<unsigned char>(sequence[2]);
    return (second == 0x80 && third >= 0xAA && third <= 0xAE) || (second == 0x81 && third >= 0xA6 && third <= 0xA9);
}

}  // namespace

std::string visible(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            append_escaped_byte(out, byte);
            ++i;
            continue;
        }
        if (byte < 0x80) {
            out += text[i++];
            continue;
        }
        const std::size_t length = text::well_formed_length_at(text, i);
        // Length 0 means that no well-formed sequence starts here. Advancing by a single byte lets
        // the scan recover at once: 0xFF followed by "a" gives "\xff" and then a plain "a".
        if (length == 0) {
            append_escaped_byte(out, byte);
            ++i;
            continue;
        }
        const std::string_view sequence = text.substr(i, length);
        if (is_c1_control(sequence) || is_bidi_control(sequence)) {
            for (char c : sequence) append_escaped_byte(out, static_cast<unsigned char>(c));
        } else {
            out += sequence;
        }
        i += length;
    }
    return out;
}

std::string visible_lines(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        // The break is left out of the piece, since visible would escape it. A text that ends in a
        // break yields one last empty piece, so "a\n" comes back unchanged.
        out += visible(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

}  // namespace corv::output
