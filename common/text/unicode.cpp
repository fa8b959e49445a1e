/*
 * Walks UTF-8 text one code point at a time to classify, trim, recase and measure it. decode_next
 * moves an offset forward, a utf8proc table or the local white-space table answers for the code
 * point, and append_utf8 writes the result where there is one. Trimming and lower-casing take
 * shorter paths for ASCII. The trimming functions return views into the caller's text, so that
 * text must outlive them. No state is kept between calls.
 */
#include "common/text/unicode.h"

#include <algorithm>
#include <array>

#include <utf8proc.h>

#include "common/text/utf8.h"

namespace corv::text {
namespace {

// Must stay in ascending order without overlaps: is_white_space gives up at the first range that
// begins above the character.
constexpr std::array<CodePointRange, 10> kWhiteSpace{{
    {0x0009, 0x000D},
    {0x0020, 0x0020},
    {0x0085, 0x0085},
    {0x00A0, 0x00A0},
    {0x1680, 0x1680},
    {0x2000, 0x200A},
    {0x2028, 0x2029},
    {0x202F, 0x202F},
    {0x205F, 0x205F},
    {0x3000, 0x3000},
}};

utf8proc_category_t category(char32_t c) {
    return utf8proc_category(static_cast<utf8proc_int32_t>(c));
}

template <class Map>
std::string map_chars(std::string_view text, Map map) {
    std::string out;
    // Only a first estimate, since a mapped character may take more or fewer bytes than its
    // source.
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) append_utf8(out, map(decode_next(text, offset)));
    return out;
}

}  // namespace

std::span<const CodePointRange> white_space_ranges() { return kWhiteSpace; }

bool is_white_space(char32_t c) {
    for (const auto& range : kWhiteSpace) {
        // U+0041 passes the first two ranges, then lies below 0x0085, so the search ends at the
        // third.
        if (c < range.first) return false;
        if (c <= range.last) return true;
    }
    return false;
}

bool is_alphabetic(char32_t c) {
    switch (category(c)) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO: return true;
        default: return false;
    }
}

bool is_uppercase(char32_t c) { return category(c) == UTF8PROC_CATEGORY_LU; }
bool is_lowercase(char32_t c) { return category(c) == UTF8PROC_CATEGORY_LL; }

bool is_alphanumeric(char32_t c) {
    switch (category(c)) {
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_NL:
        case UTF8PROC_CATEGORY_NO: return true;
        // A letter costs a second table lookup here; number categories are settled by the first.
        default: return is_alphabetic(c);
    }
}

namespace {

// Whether an ASCII byte is White_Space: the bytes of most text, told without decoding.
bool is_ascii_white_space(unsigned char byte) { return byte == ' ' || (byte >= '\t' && byte <= '\r'); }

}  // namespace

std::string_view trim_start(std::string_view text) {
    std::size_t offset = 0;
    while (offset < text.size()) {
        const unsigned char byte = static_cast<unsigned char>(text[offset]);
        if (byte < 0x80) {
            if (!is_ascii_white_space(byte)) break;
            ++offset;
            continue;
        }
        // Decoding moves a copy, so that a character which is not white space stays in the result.
        std::size_t next = offset;
        if (!is_white_space(decode_next(text, next))) break;
        offset = next;
    }
    return text.substr(offset);
}

std::string_view trim_end(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0) {
        const unsigned char byte = static_cast<unsigned char>(text[end - 1]);
        if (byte < 0x80) {
            if (!is_ascii_white_space(byte)) break;
            --end;
            continue;
        }
        // Step back to the start of the last character.
        std::size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80 && end - start < 4) --start;
        // The step back is at most four bytes, and decoding must end exactly at `end`. U+3000 is
        // E3 80 80: with `end` 3, `start` goes to 0, decoding stops at 3 and the character is cut.
        // A stray or incomplete tail fails the check or decodes to U+FFFD, and trimming stops
        // there.
        std::size_t offset = start;
        const char32_t c = decode_next(text, offset);
        if (offset != end || !is_white_space(c)) break;
        end = start;
    }
    return text.substr(0, end);
}

std::string_view trim(std::string_view text) { return trim_end(trim_start(text)); }

std::string to_lower(std::string_view text) {
    // Plain ASCII has no special cases: only A-Z change.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        return ascii_lower(text);
    }
    constexpr char32_t kCapitalSigma = 0x03A3;
    std::string out;
    out.reserve(text.size());
    char32_t previous = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t c = decode_next(text, offset);
        // utf8proc_tolower returns a single code point, so this two-character result is written by
        // hand.
        if (c == 0x0130) {  // capital I with dot above: "i" + combining dot
            out += 'i';
            append_utf8(out, 0x0307);
        } else if (c == kCapitalSigma) {
            // Looks ahead through a copy of the offset; the next character is still handled by the
            // next round.
            std::size_t peek = offset;
            const bool followed_by_letter = offset < text.size() && is_alphabetic(decode_next(text, peek));
            // Only the direct neighbours count. In "ΣΑΣ" the first sigma has no letter before it
            // and becomes U+03C3, the last becomes U+03C2. A sigma standing alone also becomes
            // U+03C3.
            const bool final_form = is_alphabetic(previous) && !followed_by_letter;
            append_utf8(out, final_form ? 0x03C2 : 0x03C3);
        } else {
            append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
        }
        previous = c;
    }
    return out;
}

std::string to_upper(std::string_view text) {
    return map_chars(text, [](char32_t c) { return static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(c))); });
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Bytes of multi-byte characters lie outside A-Z, whether char is signed or not, so they
        // pass through unchanged.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The result points into `text` or into `storage`, so both must stay alive and unchanged while it
// is used. `storage` keeps its old content when no capital is found.
std::string_view ascii_lower_view(std::string_view text, std::string& storage) {
    if (std::none_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return text;
    storage = ascii_lower(text);
    return storage;
}

std::string ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower_alphanumerics(std::string_view text) {
    const std::string lowered = to_lower(text);
    std::string kept;
    for (std::size_t offset = 0; offset < lowered.size();) {
        const char32_t c = decode_next(lowered, offset);
        // Filtering follows lower-casing, so the combining dot that U+0130 leaves behind is
        // dropped too.
        if (is_alphanumeric(c)) append_utf8(kept, c);
    }
    return kept;
}

std::size_t display_width(std::string_view text) {
    std::size_t width = 0;
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t c = decode_next(text, offset);
        if (category(c) == UTF8PROC_CATEGORY_CC) continue;
        const int columns = utf8proc_charwidth(static_cast<utf8proc_int32_t>(c));
        // Zero-width characters add nothing, and the test keeps a negative value from wrapping the
        // unsigned sum.
        if (columns > 0) width += static_cast<std::size_t>(columns);
    }
    return width;
}

}  // namespace corv::text
