/*
 * Cuts text into views by scanning forward once. Lines are found by searching for the terminator;
 * words come from one scanner that carries its offset between calls, so asking for the first word
 * reads no further than that word and the space after it.
 */
#include "common/text/split.h"

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::text {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string_view line = text.substr(start, end - start);
        // Only one "\r" goes: "a\r\r\n" gives "a\r".
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

namespace {

// The next word at or after `offset`, which moves past it; empty at the end.
std::string_view next_word(std::string_view text, std::size_t& offset) {
    // Stays npos while leading space is skipped, then holds where the word begins.
    std::size_t start = std::string_view::npos;
    while (offset < text.size()) {
        const std::size_t at = offset;
        const unsigned char byte = static_cast<unsigned char>(text[at]);
        // ASCII bytes decide without decoding: the common case.
        const bool space = byte < 0x80 ? (byte == ' ' || (byte >= '\t' && byte <= '\r'))
                                       : is_white_space(decode_next(text, offset));
        // Decoding has already moved the offset past a non-ASCII character; an ASCII byte is
        // stepped over here.
        if (byte < 0x80) ++offset;
        if (space) {
            // The word ends before this space, at `at`, while the offset is already behind it for
            // the next call.
            if (start != std::string_view::npos) return text.substr(start, at - start);
        } else if (start == std::string_view::npos) {
            start = at;
        }
    }
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

}  // namespace

std::vector<std::string_view> split_whitespace(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t offset = 0;
    // An empty word can only mean the end, since runs of space are skipped inside the scanner.
    for (std::string_view word = next_word(text, offset); !word.empty(); word = next_word(text, offset)) {
        words.push_back(word);
    }
    return words;
}

std::string_view first_word(std::string_view text) {
    std::size_t offset = 0;
    return next_word(text, offset);
}

}  // namespace corv::text
