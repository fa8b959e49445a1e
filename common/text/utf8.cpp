/*
 * Checks, decodes, encodes and cuts UTF-8, with sequence_length as the one judge of what is
 * well-formed. Validation, decoding and lossy repair all go through it, so they agree on where a
 * character ends. A length of 0 means ill-formed, and the subpart then tells how many bytes to
 * pass over; it is at least 1, which keeps the loops moving. Counting and truncating build on
 * decode_next.
 */
#include "common/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace corv::text {
namespace {

// Length of the well-formed sequence starting at `offset`, or 0 when it is
// not well-formed; `subpart` receives the length of its maximal subpart
// (at least 1) in that case.
std::size_t sequence_length(std::string_view text, std::size_t offset, std::size_t& subpart) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(offset);
    subpart = 1;
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    // These bounds hold for the second byte alone. Some lead bytes narrow them: after E0 it must
    // be at least A0, since E0 80 80 would be an overlong form of U+0000.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        // Continuation bytes, C0 and C1 (overlong forms) and F5 upwards (beyond U+10FFFF) cannot
        // start a sequence; each is a subpart of one byte.
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        // Text that ends early keeps the subpart reached so far: a final E2 82 gives 2.
        if (offset + i >= text.size()) return 0;
        const unsigned char next = byte(offset + i);
        const unsigned char lo = i == 1 ? low : 0x80;
        const unsigned char hi = i == 1 ? high : 0xBF;
        // The offending byte is left out of the subpart and is read again as a possible lead. In
        // E2 41 the subpart is 1 and the "A" survives.
        if (next < lo || next > hi) return 0;
        subpart = i + 1;
    }
    return length;
}

}  // namespace

// `offset` must be below the size, because the lead byte is read without a check.
std::size_t well_formed_length_at(std::string_view bytes, std::size_t offset) {
    std::size_t subpart = 0;
    return sequence_length(bytes, offset, subpart);
}

bool is_valid_utf8(std::string_view bytes) {
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        // Texts are mostly ASCII: eight such bytes are passed over at once.
        if (std::uint64_t word = 0; offset + sizeof word <= bytes.size()) {
            // Copying avoids an unaligned read, and the mask works in either byte order.
            std::memcpy(&word, bytes.data() + offset, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                offset += sizeof word;
                continue;
            }
        }
        std::size_t subpart = 0;
        const std::size_t length = sequence_length(bytes, offset, subpart);
        if (length == 0) return false;
        offset += length;
    }
    return true;
}

char32_t decode_next(std::string_view text, std::size_t& offset) {
    std::size_t subpart = 0;
    const std::size_t length = sequence_length(text, offset, subpart);
    if (length == 0) {
        offset += subpart;
        return kReplacementChar;
    }
    // Going through unsigned char first prevents sign extension of bytes from 0x80 up.
    const auto byte = [&](std::size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[offset + i])); };
    char32_t c = 0;
    switch (length) {
        case 1: c = byte(0); break;
        case 2: c = ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F); break;
        // E2 82 AC gives 0x2000 | 0x80 | 0x2C, which is U+20AC.
        case 3: c = ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F); break;
        default: c = ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) | (byte(3) & 0x3F); break;
    }
    offset += length;
    return c;
}

void append_utf8(std::string& out, char32_t c) {
    // Replacing first leaves the branches below with values that fit in one to four bytes.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = kReplacementChar;
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        // U+00E9 is written as C3 A9: the upper bits are 3, the lower six are 0x29.
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string from_utf8_lossy(std::string_view bytes) {
    if (is_valid_utf8(bytes)) return std::string(bytes);
    std::string out;
    // The output can outgrow this: one bad byte becomes the three bytes of U+FFFD.
    out.reserve(bytes.size());
    std::size_t offset = 0;
    while (offset < bytes.size()) {
        std::size_t subpart = 0;
        const std::size_t length = sequence_length(bytes, offset, subpart);
        if (length == 0) {
            append_utf8(out, kReplacementChar);
            offset += subpart;
        } else {
            out.append(bytes.substr(offset, length));
            offset += length;
        }
    }
    return out;
}

std::size_t char_count(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t offset = 0; offset < text.size(); ++count) decode_next(text, offset);
    return count;
}

// Ill-formed bytes within the prefix are kept as they are, each subpart counting as one character.
// A limit of 0 gives an empty view.
std::string_view truncate_chars(std::string_view text, std::size_t max_chars) {
    std::size_t offset = 0;
    for (std::size_t count = 0; count < max_chars && offset < text.size(); ++count) decode_next(text, offset);
    return text.substr(0, offset);
}

}  // namespace corv::text
