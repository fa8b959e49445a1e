// The word-by-word reading that every command parser shares: words are
// matched whole, a value option takes the next word whatever it looks like,
// numbers have one strict format and comma lists one split rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corv::cli {

class WordCursor {
public:
    explicit WordCursor(std::span<const std::string> words) : words_(words) {}

    bool done() const { return position_ >= words_.size(); }
    // The current word; moves past it.
    const std::string& next() { return words_[position_++]; }
    // The next word as an option's value, whatever it begins with; nothing at
    // the end of the words.
    std::optional<std::string> take_value() {
        if (done()) return std::nullopt;
        return next();
    }
    // The next word when there is one and it does not begin with '-' (optional
    // values such as `--summary [N]`); the word stays unread otherwise.
    std::optional<std::string> take_optional_value() {
        if (done() || words_[position_].starts_with('-')) return std::nullopt;
        return next();
    }
    std::size_t remaining() const { return words_.size() - position_; }

private:
    std::span<const std::string> words_;
    std::size_t position_ = 0;
};

// Unsigned 64-bit numbers: one optional leading '+', then ASCII digits only.
std::optional<std::uint64_t> parse_unsigned(std::string_view text);
// Whether `text` has that format whatever its size (to tell a number that
// is too large from a word that is no number).
bool is_unsigned_digits(std::string_view text);
// The same format, bounded by `max`.
std::optional<std::uint64_t> parse_unsigned_at_most(std::string_view text, std::uint64_t max);
// Signed 32-bit numbers: an optional '+' or '-', then ASCII digits.
std::optional<std::int32_t> parse_signed_i32(std::string_view text);
// Decimal floating-point numbers ("0.5", "+2", "1e-3", "inf").
std::optional<double> parse_decimal_float(std::string_view text);

// A comma-separated list: split at ",", each piece trimmed of Unicode white
// space, empty pieces dropped, order kept.
std::vector<std::string> split_comma_list(std::string_view text);

// The value of a joined option such as `--wait=5`: the text after `prefix`,
// with further copies of the prefix directly behind it removed too.
std::string_view joined_value(std::string_view word, std::string_view prefix);

}  // namespace corv::cli
