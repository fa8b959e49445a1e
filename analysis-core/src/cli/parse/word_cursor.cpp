/*
 * Converts option text to numbers and lists under strict rules: the whole text must be a number,
 * with no spaces or trailing characters, or the result is nullopt. The integer parsers strip an
 * optional sign themselves and then share digits_value, which checks digits and range. None of
 * them writes an error message; that is left to the caller.
 */
#include "cli/parse/word_cursor.h"

#include <charconv>
#include <limits>

#include "common/text/unicode.h"

namespace corv::cli {

namespace {

bool all_digits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// Takes digits only, with max included. Leading zeros are harmless ("007" gives 7), and a number
// too large for 64 bits makes from_chars report an error, so it yields nullopt instead of
// wrapping.
std::optional<std::uint64_t> digits_value(std::string_view text, std::uint64_t max) {
    if (!all_digits(text)) return std::nullopt;
    std::uint64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value > max) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::uint64_t> parse_unsigned(std::string_view text) {
    return parse_unsigned_at_most(text, std::numeric_limits<std::uint64_t>::max());
}

// Checks form, not size: "99999999999999999999" passes here although parse_unsigned rejects it,
// which lets a caller tell an overflow from a word that is no number.
bool is_unsigned_digits(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    return all_digits(text);
}

std::optional<std::uint64_t> parse_unsigned_at_most(std::string_view text, std::uint64_t max) {
    // Drops one plus sign only, so "+5" gives 5 while "+" and "++5" are refused.
    if (text.starts_with('+')) text.remove_prefix(1);
    return digits_value(text, max);
}

std::optional<std::int32_t> parse_signed_i32(std::string_view text) {
    bool negative = false;
    if (text.starts_with('+') || text.starts_with('-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The limit is 2147483648, one above the int32_t maximum, because the lowest value -2147483648
    // has that magnitude. The positive case is caught by the range check below.
    auto magnitude = digits_value(text, std::uint64_t{1} << 31);
    if (!magnitude) return std::nullopt;
    // Negated in 64 bits, where 2147483648 still fits.
    std::int64_t value = negative ? -static_cast<std::int64_t>(*magnitude) : static_cast<std::int64_t>(*magnitude);
    if (value > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::optional<double> parse_decimal_float(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        // from_chars accepts a minus but no plus, so without this test "+-1" would pass as -1 once
        // the plus is gone.
        if (text.starts_with('-') || text.starts_with('+')) return std::nullopt;
    }
    if (text.empty()) return std::nullopt;
    double value = 0;
    // Exponents are accepted, and so are "inf" and "nan", so a caller that needs a finite number
    // must check for it.
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Keeps the order and any duplicates but drops empty pieces: "a,,b," gives {a, b}, and an empty
// text gives an empty list.
std::vector<std::string> split_comma_list(std::string_view text) {
    std::vector<std::string> pieces;
    while (true) {
        std::size_t comma = text.find(',');
        std::string_view piece = text::trim(text.substr(0, comma));
        if (!piece.empty()) pieces.emplace_back(piece);
        // Tested after the piece is stored, so the text behind the last comma is not lost.
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return pieces;
}

std::string_view joined_value(std::string_view word, std::string_view prefix) {
    while (word.starts_with(prefix)) word.remove_prefix(prefix.size());
    // A view into the characters of word, valid only as long as they are. A word without the
    // prefix comes back unchanged.
    return word;
}

}  // namespace corv::cli
