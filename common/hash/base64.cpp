/*
 * Turns bytes into Base64 text and back for two alphabets. One encoder and one decoder do the
 * work, and the public functions differ only in the Alphabet and the lookup table they pass in,
 * which must belong together. Both tables are built at compile time from the symbol strings, so
 * encoding and decoding cannot drift apart. Decoding returns either the complete byte string or an
 * InvalidData error, never a partial result.
 */
#include "common/hash/base64.h"

#include <array>
#include <cstdint>

namespace corv::hash {

namespace {

// Canonical makes the encoder fill up the last group and the decoder insist on it; None makes the
// encoder leave it short and the decoder refuse any "=".
enum class Padding { Canonical, None };

struct Alphabet {
    std::string_view symbols;  // 64 symbols in digit order
    Padding padding;
};

constexpr Alphabet standard{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/", Padding::Canonical};
constexpr Alphabet url_safe{"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_", Padding::None};
constexpr char pad = '=';
// Digits run from 0 to 63, so a negative entry cannot be mistaken for one. The table element type
// must stay signed.
constexpr std::int8_t not_a_digit = -1;

using DecodeTable = std::array<std::int8_t, 256>;

constexpr DecodeTable decode_table(const Alphabet& alphabet) {
    DecodeTable table{};
    table.fill(not_a_digit);
    for (std::size_t i = 0; i < alphabet.symbols.size(); ++i) {
        // Where char is signed, a symbol of 0x80 or above would give a negative index without the
        // cast.
        table[static_cast<unsigned char>(alphabet.symbols[i])] = static_cast<std::int8_t>(i);
    }
    return table;
}

constexpr DecodeTable standard_table = decode_table(standard);
constexpr DecodeTable url_safe_table = decode_table(url_safe);

std::string encode(std::string_view bytes, const Alphabet& alphabet) {
    std::string out;
    // Rounds up to whole groups: exact with padding, at most two characters too many without it.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    auto byte = [&](std::size_t at) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t group = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
        for (int shift = 18; shift >= 0; shift -= 6) out += alphabet.symbols[(group >> shift) & 0x3f];
    }
    std::size_t left = bytes.size() - i;
    if (left == 0) return out;
    // One or two bytes are left, placed as if zero bytes followed. "Hi" gives the group 0x486900,
    // whose digits 18, 6 and 36 make "SGk", and padding adds one "=".
    std::uint32_t group = byte(i) << 16 | (left == 2 ? byte(i + 1) << 8 : 0);
    out += alphabet.symbols[(group >> 18) & 0x3f];
    out += alphabet.symbols[(group >> 12) & 0x3f];
    if (left == 2) out += alphabet.symbols[(group >> 6) & 0x3f];
    if (alphabet.padding == Padding::Canonical) out.append(3 - left, pad);
    return out;
}

Error decode_error(std::string text) { return Error::custom(ErrorKind::InvalidData, std::move(text)); }

Error invalid_symbol(std::size_t offset, unsigned char symbol) {
    return decode_error("Invalid symbol " + std::to_string(symbol) + ", offset " + std::to_string(offset) + ".");
}

// Whole groups of four are decoded first, then the last group (complete or
// not) is checked for padding, length and unused bits; the first fault found
// in that order is reported.
Result<std::string> decode(std::string_view text, const Alphabet& alphabet, const DecodeTable& table) {
    auto symbol_at = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const std::size_t length = text.size();
    const std::size_t remainder = length % 4;
    // A lone trailing character that is no symbol (a stray newline, say) is
    // named before anything else.
    if (remainder == 1 && symbol_at(length - 1) != pad && table[symbol_at(length - 1)] == not_a_digit) {
        return invalid_symbol(length - 1, symbol_at(length - 1));
    }
    std::size_t whole_groups_end = length - remainder;
    // The last complete group is held back because it alone may contain padding. "QUJDRA=="
    // decodes "QUJD" here and leaves "RA==" for the checks below.
    if (remainder == 0 && length > 0) whole_groups_end -= 4;

    std::string out;
    out.reserve(length / 4 * 3 + 3);
    for (std::size_t i = 0; i < whole_groups_end; i += 4) {
        std::uint32_t group = 0;
        for (std::size_t j = i; j < i + 4; ++j) {
            std::int8_t digit = table[symbol_at(j)];
            if (digit == not_a_digit) return invalid_symbol(j, symbol_at(j));
            group = group << 6 | static_cast<std::uint32_t>(digit);
        }
        out += static_cast<char>(group >> 16);
        out += static_cast<char>(group >> 8);
        out += static_cast<char>(group);
    }

    std::array<std::uint32_t, 4> digits{};
    std::size_t digit_count = 0;
    std::size_t pad_count = 0;
    std::size_t first_pad = 0;
    unsigned char last_symbol = 0;
    for (std::size_t at = whole_groups_end; at < length; ++at) {
        const std::size_t index_in_group = at - whole_groups_end;
        const unsigned char symbol = symbol_at(at);
        if (symbol == pad) {
            // Padding can only follow two or three symbols of a group.
            if (index_in_group < 2) return invalid_symbol(at, symbol);
            if (pad_count == 0) first_pad = at;
            ++pad_count;
            continue;
        }
        // A digit after padding is blamed on the padding: "QQ=A" reports symbol 61 at offset 2.
        if (pad_count > 0) return invalid_symbol(first_pad, pad);
        const std::int8_t digit = table[symbol];
        if (digit == not_a_digit) return invalid_symbol(at, symbol);
        last_symbol = symbol;
        digits[digit_count++] = static_cast<std::uint32_t>(digit);
    }
    // One digit carries six bits, too few for a byte. "QUJDR" ends up here and reports length 5.
    if (length > 0 && digit_count < 2) {
        return decode_error("Invalid input length: " + std::to_string(whole_groups_end + digit_count));
    }
    const bool padding_wrong = alphabet.padding == Padding::Canonical ? (pad_count + digit_count) % 4 != 0
                                                                      : pad_count > 0;
    if (padding_wrong) return decode_error("Invalid padding");

    // Two, three or four digits give one, two or three bytes.
    const std::size_t byte_count = digit_count * 6 / 8;
    // The digits are packed against the top of the word, so the bytes can be read from bit 31
    // downwards.
    const std::uint32_t bits = digits[0] << 26 | digits[1] << 20 | digits[2] << 14 | digits[3] << 8;
    const std::uint32_t unused_bits_mask = byte_count == 0 ? ~0u : ~0u >> (byte_count * 8);
    // Bits below the last whole byte must be zero, or several texts would decode to the same
    // bytes. "QQ==" gives 0x41000000 and decodes to "A"; "QR==" gives 0x41100000 and is refused.
    if ((bits & unused_bits_mask) != 0) {
        const std::size_t offset = whole_groups_end + digit_count - 1;
        return decode_error("Invalid last symbol " + std::to_string(last_symbol) + ", offset " +
                            std::to_string(offset) + ".");
    }
    for (std::size_t k = 0; k < byte_count; ++k) out += static_cast<char>(bits >> (24 - 8 * k));
    return out;
}

}  // namespace

std::string base64_encode(std::string_view bytes) { return encode(bytes, standard); }
Result<std::string> base64_decode(std::string_view text) { return decode(text, standard, standard_table); }

std::string base64url_encode(std::string_view bytes) { return encode(bytes, url_safe); }
Result<std::string> base64url_decode(std::string_view text) { return decode(text, url_safe, url_safe_table); }

}  // namespace corv::hash
