// Strict pull tokenizer; see tokenizer.h.
#include "common/json/tokenizer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "common/error/result.h"
#include "common/text/utf8.h"

namespace corv::json {

namespace {

// Bytes that end a plain run inside a string: the quote, the backslash,
// control characters and every non-ASCII byte (checked as UTF-8).
constexpr std::array<bool, 256> string_stops = [] {
    std::array<bool, 256> table{};
    for (int b = 0; b < 0x20; ++b) table[static_cast<std::size_t>(b)] = true;
    for (int b = 0x80; b < 0x100; ++b) table[static_cast<std::size_t>(b)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}();

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Eight bytes at a time: which words hold a byte that ends a plain string run.
constexpr std::uint64_t ones = 0x0101010101010101ULL;
constexpr std::uint64_t high_bits = 0x8080808080808080ULL;

// Needs eight readable bytes at p. The copy through memcpy allows any alignment; byte order does
// not matter, since callers only ask whether some byte matches.
std::uint64_t load_word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Nonzero exactly when some byte is zero: 0x00 - 0x01 wraps to 0xFF and sets the high bit, 0x01 -
// 0x01 does not, and ~word drops bytes that had it already. A borrow can also mark the byte above
// a zero one, so use the result as yes or no and not to locate the byte.
std::uint64_t has_zero_byte(std::uint64_t word) { return (word - ones) & ~word & high_bits; }

// Must agree with string_stops: a stop byte missed here would be stepped over by the eight-byte
// stride in scan_string. The xor turns each byte equal to the wanted character into zero, which
// reduces the search to has_zero_byte.
bool word_has_string_stop(std::uint64_t word) {
    const std::uint64_t quote = has_zero_byte(word ^ (ones * '"'));
    const std::uint64_t backslash = has_zero_byte(word ^ (ones * '\\'));
    const std::uint64_t control = (word - ones * 0x20) & ~word & high_bits;  // a byte below 0x20
    return (quote | backslash | control | (word & high_bits)) != 0;
}

// Gives -1 for a byte that is no hex digit; decode_escape relies on the sign to notice it.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view syntax_error_text(SyntaxError error) {
    switch (error) {
        case SyntaxError::eof_while_parsing_list: return "EOF while parsing a list";
        case SyntaxError::eof_while_parsing_object: return "EOF while parsing an object";
        case SyntaxError::eof_while_parsing_string: return "EOF while parsing a string";
        case SyntaxError::eof_while_parsing_value: return "EOF while parsing a value";
        case SyntaxError::expected_colon: return "expected `:`";
        case SyntaxError::expected_list_comma_or_end: return "expected `,` or `]`";
        case SyntaxError::expected_object_comma_or_end: return "expected `,` or `}`";
        case SyntaxError::expected_ident: return "expected ident";
        case SyntaxError::expected_value: return "expected value";
        case SyntaxError::invalid_escape: return "invalid escape";
        case SyntaxError::invalid_number: return "invalid number";
        case SyntaxError::number_out_of_range: return "number out of range";
        case SyntaxError::invalid_unicode_code_point: return "invalid unicode code point";
        case SyntaxError::control_character_in_string:
            return "control character (\\u0000-\\u001F) found while parsing a string";
        case SyntaxError::key_must_be_a_string: return "key must be a string";
        case SyntaxError::lone_leading_surrogate: return "lone leading surrogate in hex escape";
        case SyntaxError::trailing_comma: return "trailing comma";
        case SyntaxError::trailing_characters: return "trailing characters";
        case SyntaxError::unexpected_end_of_hex_escape: return "unexpected end of hex escape";
        case SyntaxError::recursion_limit_exceeded: return "recursion limit exceeded";
    }
    // Reached only by a value that none of the cases names.
    return "invalid JSON";
}

std::string render_read_error(const ReadError& error) {
    return error.message + " at line " + std::to_string(error.line) + " column " + std::to_string(error.column);
}

// Writes the shortest digits that read back as the same double, in positional notation and with a
// decimal point even for whole values: 1e21 becomes a 1 with 21 zeros and ".0", and zero becomes
// "0.0".
std::string format_float_for_message(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    // text is "-d.ddde+XX": split into sign, digits and decimal exponent.
    const std::size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (negative) mantissa.remove_prefix(1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.') digits += c;
    }
    int exponent = 0;
    // from_chars refuses a leading plus, so "e+02" is read from the 0, while "e-03" is read from
    // the minus sign.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    std::string out = negative ? "-" : "";
    // The digits are d.ddd without their point, so the point belongs after exponent + 1 of them.
    // 1.5e-03 gives digits 15 and point -2, hence "0." "00" "15"; 1.5e+02 gives point 3 with two
    // digits, hence "15" "0" ".0"; 1.25e+01 gives point 2, hence "12.5".
    const int point = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
        out += ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out += '.';
        out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

// Only the member matching `kind` is read, as scan_number fills in just that one. A literal -0
// arrives as floating and is shown as `-0.0`.
std::string describe_number(const Number& number) {
    switch (number.kind) {
        case NumberKind::unsigned_integer: return "integer `" + std::to_string(number.unsigned_value) + "`";
        case NumberKind::negative_integer: return "integer `" + std::to_string(number.negative_value) + "`";
        case NumberKind::floating: return "floating point `" + format_float_for_message(number.float_value) + "`";
    }
    return {};
}

// Keeps pointers into `text` and copies nothing, so the text must outlive the tokenizer and the
// views read_string_view takes from it.
Tokenizer::Tokenizer(std::string_view text)
    : begin_(text.data()), pos_(text.data()), end_(text.data() + text.size()) {}

// Skips whole groups of eight spaces only; a shorter remainder stays under the cursor.
void Tokenizer::skip_indentation() {
    constexpr std::uint64_t spaces = ones * ' ';
    while (end_ - pos_ >= 8 && load_word(pos_) == spaces) pos_ += 8;
}

// The first failure wins: later calls leave its message and offset alone. The result is false in
// every case, so a caller can fail and return in one statement.
bool Tokenizer::fail_at(std::size_t at, std::string message) {
    if (!failed_) {
        failed_ = true;
        error_offset_ = at;
        error_message_ = std::move(message);
    }
    return false;
}

// For a byte that was looked at but not consumed: the offset is moved past it, as if it had been
// read. In "[1 2]" the 2 lies at offset 3, so the error gets offset 4 and is reported as column 4.
// At the end of the input the offset stays at the size.
bool Tokenizer::fail_at_next(SyntaxError error) {
    const std::size_t size = static_cast<std::size_t>(end_ - begin_);
    return fail_at(std::min(size, offset() + 1), std::string(syntax_error_text(error)));
}

// Line and column are worked out here from the byte offset, so the scanning code needs no line
// counter. The column is the number of bytes between the last newline before the offset and the
// offset itself, so a two-byte character counts twice, and an offset right after a newline gives
// column 0 of the new line.
ReadError Tokenizer::take_error() const {
    ReadError error;
    error.message = error_message_;
    const char* at = begin_ + error_offset_;
    const char* line_start = begin_;
    if (error_offset_ > 0) {
        if (const void* newline = memrchr(begin_, '\n', error_offset_)) {
            line_start = static_cast<const char*>(newline) + 1;
        }
    }
    error.line = 1 + static_cast<std::uint64_t>(std::count(begin_, line_start, '\n'));
    error.column = static_cast<std::uint64_t>(at - line_start);
    return error;
}

// The caller has matched the first byte already, so it is skipped unchecked. What follows the
// literal is not looked at: "nullx" succeeds here and leaves the x for the next structural check
// to refuse.
bool Tokenizer::read_literal(std::string_view literal) {
    ++pos_;
    for (char expected : literal.substr(1)) {
        if (pos_ == end_) return fail(SyntaxError::eof_while_parsing_value);
        if (*pos_++ != expected) return fail(SyntaxError::expected_ident);
    }
    return true;
}

// Decodes the escape at the backslash under the cursor and appends it to
// `out`.
bool Tokenizer::decode_escape(std::string& out) {
    ++pos_;
    if (pos_ == end_) return fail(SyntaxError::eof_while_parsing_string);
    const char c = *pos_++;
    switch (c) {
        case '"': out += '"'; return true;
        case '\\': out += '\\'; return true;
        case '/': out += '/'; return true;
        case 'b': out += '\b'; return true;
        case 'f': out += '\f'; return true;
        case 'n': out += '\n'; return true;
        case 'r': out += '\r'; return true;
        case 't': out += '\t'; return true;
        case 'u': break;
        default: return fail(SyntaxError::invalid_escape);
    }
    // Reads four hex digits. All four bytes are consumed before a bad one is reported, so the
    // cursor ends behind the group whichever digit was wrong.
    const auto hex4 = [this](std::uint32_t& value) {
        // Fewer than four bytes left counts as the end of the input, even when one of them is the
        // closing quote.
        if (end_ - pos_ < 4) {
            pos_ = end_;
            return fail(SyntaxError::eof_while_parsing_string);
        }
        value = 0;
        bool valid = true;
        for (int i = 0; i < 4; ++i) {
            const int digit = hex_value(pos_[i]);
            valid = valid && digit >= 0;
            // A bad digit is -1 and is masked to 15 here; `valid` is false by then, so the value
            // goes unused.
            value = (value << 4) | static_cast<std::uint32_t>(digit & 0xF);
        }
        pos_ += 4;
        return valid || fail(SyntaxError::invalid_escape);
    };
    std::uint32_t unit = 0;
    if (!hex4(unit)) return false;
    // A low surrogate may only come second, after a high one. Letting it through would ask
    // append_utf8 to encode something that is not a character.
    if (unit >= 0xDC00 && unit <= 0xDFFF) return fail(SyntaxError::lone_leading_surrogate);
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        for (char expected : {'\\', 'u'}) {
            if (pos_ == end_) return fail(SyntaxError::eof_while_parsing_string);
            if (*pos_++ != expected) return fail(SyntaxError::unexpected_end_of_hex_escape);
        }
        std::uint32_t low = 0;
        if (!hex4(low)) return false;
        if (low < 0xDC00 || low > 0xDFFF) return fail(SyntaxError::lone_leading_surrogate);
        unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
    }
    text::append_utf8(out, static_cast<char32_t>(unit));
    return true;
}

namespace {

// Where a scanned string's bytes go.
struct SkipSink {};
struct StringSink {
    std::string* decoded;
};
// Lets a string without escapes be returned as a view of the input, uncopied. The first escape
// moves what was read so far into `scratch`, and from then on the string is built there.
struct ViewSink {
    std::string* scratch;
    std::string* decoded = nullptr;  // set once the first escape is met
    std::string_view view;
};

}  // namespace

// One scan serves skipping, decoding into a string and viewing, so all three accept and refuse the
// same strings. The cursor must be on the opening quote and ends after the closing one. On failure
// the sink may hold part of the string.
template <class Sink>
bool Tokenizer::scan_string(Sink& sink) {
    ++pos_;  // the opening quote
    const char* const start = pos_;
    // Start of the bytes not yet copied to the sink; it moves to just behind each escape. For
    // "ab\ncd" the ab is copied at the backslash, the newline is added by decode_escape, and cd is
    // copied at the closing quote.
    const char* run = pos_;
    // Bad UTF-8 is remembered and reported only at the closing quote, so an unfinished string, a
    // bad escape or a control character further on is reported instead.
    bool bad_utf8 = false;
    std::string discard;
    // The word loop stops at the first eight bytes that contain a stop or when fewer than eight
    // remain; the byte loop then finds the exact place.
    for (;;) {
        while (end_ - pos_ >= 8 && !word_has_string_stop(load_word(pos_))) pos_ += 8;
        while (pos_ != end_ && !string_stops[static_cast<unsigned char>(*pos_)]) ++pos_;
        if (pos_ == end_) return fail(SyntaxError::eof_while_parsing_string);
        const char c = *pos_;
        if (c == '"') {
            if constexpr (std::is_same_v<Sink, ViewSink>) {
                if (sink.decoded == nullptr) {
                    sink.view = std::string_view(start, static_cast<std::size_t>(pos_ - start));
                } else {
                    sink.decoded->append(run, pos_);
                    sink.view = *sink.decoded;
                }
            } else if constexpr (std::is_same_v<Sink, StringSink>) {
                sink.decoded->append(run, pos_);
            }
            ++pos_;
            return !bad_utf8 || fail(SyntaxError::invalid_unicode_code_point);
        }
        if (c == '\\') {
            // A skipped string has its escapes decoded too, because that is what validates them.
            // The text goes to `discard`, emptied before each escape so it stays a few bytes long.
            std::string* target = &discard;
            if constexpr (std::is_same_v<Sink, ViewSink>) {
                if (sink.decoded == nullptr) {
                    // assign also drops what an earlier string left in the scratch buffer.
                    sink.scratch->assign(start, pos_);
                    sink.decoded = sink.scratch;
                } else {
                    sink.decoded->append(run, pos_);
                }
                target = sink.decoded;
            } else if constexpr (std::is_same_v<Sink, StringSink>) {
                sink.decoded->append(run, pos_);
                target = sink.decoded;
            } else {
                discard.clear();
            }
            if (!decode_escape(*target)) return false;
            run = pos_;
            continue;
        }
        // Of the stop bytes, the quote and the backslash are dealt with above, so this is either a
        // control character or the start of a non-ASCII sequence.
        if (static_cast<unsigned char>(c) < 0x20) return fail(SyntaxError::control_character_in_string);
        const std::size_t length =
            text::well_formed_length_at(std::string_view(pos_, static_cast<std::size_t>(end_ - pos_)), 0);
        // Zero means no well-formed sequence starts here. Stepping over one byte keeps the scan
        // moving towards the closing quote.
        if (length == 0) {
            bad_utf8 = true;
            ++pos_;
        } else {
            pos_ += length;
        }
    }
}

bool Tokenizer::read_string(std::string& out) {
    out.clear();
    StringSink sink{&out};
    return scan_string(sink);
}

// Without escapes the view points into the input; with them it points into scratch_, and the next
// string with an escape read this way overwrites it. Copy the text if it has to last longer. On
// failure `out` is left as it was.
bool Tokenizer::read_string_view(std::string_view& out) {
    ViewSink sink{&scratch_, nullptr, {}};
    if (!scan_string(sink)) return false;
    out = sink.view;
    return true;
}

bool Tokenizer::read_number(Number& out) { return scan_number(&out); }

// The cursor must be on a minus sign or a digit, since the first byte is read without an end
// check. A null `out` checks the grammar only and skips the conversion, so 1e999 passes when
// skipped although read_number refuses it.
bool Tokenizer::scan_number(Number* out) {
    const char* const start = pos_;
    const bool negative = *pos_ == '-';
    if (negative) ++pos_;
    if (pos_ == end_) return fail(SyntaxError::eof_while_parsing_value);
    const char first = *pos_++;
    std::uint64_t significand = 0;
    bool is_float = false;
    if (first == '0') {
        // A leading zero must stand alone before the point or exponent: 0.5 is fine, 01 is not.
        if (pos_ != end_ && is_digit(*pos_)) return fail_at_next(SyntaxError::invalid_number);
    } else if (first >= '1' && first <= '9') {
        significand = static_cast<std::uint64_t>(first - '0');
        constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
        while (pos_ != end_ && is_digit(*pos_)) {
            const auto digit = static_cast<std::uint64_t>(*pos_ - '0');
            // Tests before multiplying, so the sum cannot wrap. With 1844674407370955161 read, a
            // further 5 gives exactly the largest 64-bit value and still fits, while a 6 makes the
            // limit one lower and turns the number into a float. The remaining digits are then
            // only stepped over, as the conversion below starts again from the text.
            if (!is_float && significand > (max - digit) / 10) is_float = true;  // beyond u64: a float
            if (!is_float) significand = significand * 10 + digit;
            ++pos_;
        }
    } else {
        return fail(SyntaxError::invalid_number);
    }
    if (pos_ != end_ && *pos_ == '.') {
        ++pos_;
        if (pos_ == end_) return fail_at_next(SyntaxError::eof_while_parsing_value);
        if (!is_digit(*pos_)) return fail_at_next(SyntaxError::invalid_number);
        while (pos_ != end_ && is_digit(*pos_)) ++pos_;
        is_float = true;
    }
    if (pos_ != end_ && (*pos_ == 'e' || *pos_ == 'E')) {
        ++pos_;
        if (pos_ != end_ && (*pos_ == '+' || *pos_ == '-')) ++pos_;
        if (pos_ == end_) return fail(SyntaxError::eof_while_parsing_value);
        if (!is_digit(*pos_++)) return fail(SyntaxError::invalid_number);
        while (pos_ != end_ && is_digit(*pos_)) ++pos_;
        is_float = true;
    }
    if (out == nullptr) return true;

    if (!is_float) {
        // The magnitude of the smallest signed 64-bit integer, one more than the largest positive
        // one. It gets its own branch below because the cast and negation would not fit:
        // -9223372036854775808 stays an integer, while -9223372036854775809 becomes a float.
        constexpr std::uint64_t min_magnitude = std::uint64_t{1} << 63;
        if (!negative) {
            out->kind = NumberKind::unsigned_integer;
            out->unsigned_value = significand;
        } else if (significand == 0) {
            out->kind = NumberKind::floating;  // -0 has no integer form
            out->float_value = -0.0;
        } else if (significand <= min_magnitude) {
            out->kind = NumberKind::negative_integer;
            out->negative_value =
                significand == min_magnitude ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(significand);
        } else {
            out->kind = NumberKind::floating;
            out->float_value = -static_cast<double>(significand);
        }
        return true;
    }
    double value = 0;
    // Converts from `start`, so the sign is included. The grammar was checked above, which leaves
    // the range as the one thing that can go wrong.
    const auto parsed = std::from_chars(start, pos_, value);
    if (parsed.ec == std::errc::result_out_of_range) {
        // Overflow fails; underflow reads as the nearest tiny value or zero.
        const std::string text(start, pos_);
        // from_chars reports overflow and underflow alike and leaves `value` unset; strtod tells
        // them apart, giving infinity for 1e999 and zero for 1e-999. It needs a terminated string,
        // hence the copy.
        value = std::strtod(text.c_str(), nullptr);
        if (std::isinf(value)) return fail(SyntaxError::number_out_of_range);
    }
    out->kind = NumberKind::floating;
    out->float_value = value;
    return true;
}

// Every successful call must be paired with leave_container once the closing byte is consumed, or
// siblings would use up the depth meant for nesting. The check comes before the cursor moves, so
// the error points at the opening bracket.
bool Tokenizer::enter_container() {
    if (--remaining_depth_ == 0) return fail_at_next(SyntaxError::recursion_limit_exceeded);
    ++pos_;
    return true;
}

// Call before each element with the same `first`, set to true at the start. When `more` comes back
// true the cursor is on the element; when false it is still on the closing bracket, which the
// caller has to consume.
bool Tokenizer::next_element(bool& first, bool& more) {
    int c = peek_token();
    if (c == ']') {
        more = false;
        return true;
    }
    if (c == ',' && !first) {
        ++pos_;
        c = peek_token();
        if (c == ']') return fail_at_next(SyntaxError::trailing_comma);
        if (c == end_of_input) return fail_at_next(SyntaxError::eof_while_parsing_value);
    } else if (c == end_of_input) {
        return fail_at_next(SyntaxError::eof_while_parsing_list);
    } else if (!first) {
        return fail_at_next(SyntaxError::expected_list_comma_or_end);
    }
    // A comma before the first element gets here too, and is left for whoever reads the value to
    // refuse.
    first = false;
    more = true;
    return true;
}

// The object counterpart of next_element: when `more` is true the cursor is on the key's opening
// quote, and the caller reads the key, then calls expect_colon, then reads the value. A closing
// brace is left unconsumed.
bool Tokenizer::next_key(bool& first, bool& more) {
    int c = peek_token();
    if (c == '}') {
        more = false;
        return true;
    }
    if (c == ',' && !first) {
        ++pos_;
        c = peek_token();
    } else if (c == end_of_input) {
        return fail_at_next(SyntaxError::eof_while_parsing_object);
    } else if (!first) {
        return fail_at_next(SyntaxError::expected_object_comma_or_end);
    }
    first = false;
    if (c == '"') {
        more = true;
        return true;
    }
    // A closing brace or the end of the input can only be seen here after a comma, because both
    // were handled above for the token that came first.
    if (c == '}') return fail_at_next(SyntaxError::trailing_comma);
    if (c == end_of_input) return fail_at_next(SyntaxError::eof_while_parsing_value);
    return fail_at_next(SyntaxError::key_must_be_a_string);
}

bool Tokenizer::expect_colon() {
    const int c = peek_token();
    if (c == ':') {
        ++pos_;
        return true;
    }
    return fail_at_next(c == end_of_input ? SyntaxError::eof_while_parsing_object : SyntaxError::expected_colon);
}

// Consumes the closing bracket, also for a caller that stops after a fixed number of elements
// without asking next_element. Reading two elements of [1,2,3] therefore fails with trailing
// characters, while [1,2,] is reported as a trailing comma.
bool Tokenizer::end_array() {
    int c = peek_token();
    if (c == ']') {
        ++pos_;
        return true;
    }
    if (c == ',') {
        ++pos_;
        c = peek_token();
        return fail_at_next(c == ']' ? SyntaxError::trailing_comma : SyntaxError::trailing_characters);
    }
    return fail_at_next(c == end_of_input ? SyntaxError::eof_while_parsing_list : SyntaxError::trailing_characters);
}

bool Tokenizer::finish() { return peek_token() == end_of_input || fail_at_next(SyntaxError::trailing_characters); }

// Expects the cursor on the first byte of the value, as no whitespace is skipped here, and returns
// false in every case. A scalar is read in full, both to quote it in the message and so that
// broken syntax such as "tru" is reported as such and not as a wrong type. Arrays and objects are
// named without being entered.
bool Tokenizer::invalid_type(std::string_view expected) {
    std::string found;
    const int c = pos_ == end_ ? end_of_input : static_cast<unsigned char>(*pos_);
    switch (c) {
        case end_of_input: return fail_at_next(SyntaxError::eof_while_parsing_value);
        case 'n':
            if (!read_literal("null")) return false;
            found = "null";
            break;
        case 't':
            if (!read_literal("true")) return false;
            found = "boolean `true`";
            break;
        case 'f':
            if (!read_literal("false")) return false;
            found = "boolean `false`";
            break;
        case '"': {
            std::string_view text;
            if (!read_string_view(text)) return false;
            found = "string " + debug_quote(text);
            break;
        }
        case '[': found = "sequence"; break;
        case '{': found = "map"; break;
        default: {
            if (c != '-' && !(c >= '0' && c <= '9')) return fail_at_next(SyntaxError::expected_value);
            Number number;
            if (!read_number(number)) return false;
            found = describe_number(number);
        }
    }
    // After a scalar the offset is behind its last byte; for an array or object it is still at the
    // opening bracket.
    return fail_at(offset(), "invalid type: " + found + ", expected " + std::string(expected));
}

// Checks the syntax of what it skips, in a loop with its own stack and not by recursion. For
// [1,{"a":2}] the outer loop pushes '[', passes 1, pushes '{', passes the key and 2; the inner
// loop then pops both containers and returns at depth 0.
bool Tokenizer::skip_value() {
    // Open containers of this skip, innermost last: '[' or '{'. The depth
    // limit bounds how many there can be.
    std::array<char, max_nesting_depth + 1> open{};
    std::size_t depth = 0;
    // Keys are scanned but not compared, so repeated ones pass.
    const auto skip_key_and_colon = [this] {
        SkipSink sink;
        return scan_string(sink) && expect_colon();
    };
    for (;;) {
        // A value.
        int c = peek_token();
        switch (c) {
            case end_of_input: return fail_at_next(SyntaxError::eof_while_parsing_value);
            case '"': {
                SkipSink sink;
                if (!scan_string(sink)) return false;
                break;
            }
            case 'n':
                if (!read_literal("null")) return false;
                break;
            case 't':
                if (!read_literal("true")) return false;
                break;
            case 'f':
                if (!read_literal("false")) return false;
                break;
            case '[':
                // Must come before the push: its depth check is what keeps `depth` inside the
                // array.
                if (!enter_container()) return false;
                open[depth++] = '[';
                c = peek_token();
                if (c == end_of_input) return fail_at_next(SyntaxError::eof_while_parsing_list);
                // `continue` goes on to read a value; `break` means a value is complete. An empty
                // array breaks with its bracket unconsumed, and the closing loop below pops it
                // like any other.
                if (c != ']') continue;  // the first element
                break;
            case '{':
                if (!enter_container()) return false;
                open[depth++] = '{';
                c = peek_token();
                if (c == end_of_input) return fail_at_next(SyntaxError::eof_while_parsing_object);
                if (c != '}') {
                    if (c != '"') return fail_at_next(SyntaxError::key_must_be_a_string);
                    if (!skip_key_and_colon()) return false;
                    continue;  // the first member's value
                }
                break;
            default:
                if (c != '-' && !(c >= '0' && c <= '9')) return fail_at_next(SyntaxError::expected_value);
                if (!scan_number(nullptr)) return false;
        }
        // After a value (or at an empty container's closing byte): close
        // containers until one continues with a comma.
        for (;;) {
            // Tested before peeking, so after the outermost value the cursor stays right behind it
            // and what follows is left to the caller.
            if (depth == 0) return true;
            c = peek_token();
            const bool in_array = open[depth - 1] == '[';
            const char close = in_array ? ']' : '}';
            if (c == close) {
                ++pos_;
                leave_container();
                --depth;
                continue;
            }
            if (c == ',') {
                ++pos_;
                c = peek_token();
                if (c == close) return fail_at_next(SyntaxError::trailing_comma);
                // The end of the input after this comma is caught by the value switch, which
                // reports the same error as the object branch does below.
                if (in_array) break;  // the next element
                if (c == end_of_input) return fail_at_next(SyntaxError::eof_while_parsing_value);
                if (c != '"') return fail_at_next(SyntaxError::key_must_be_a_string);
                if (!skip_key_and_colon()) return false;
                break;  // the next member's value
            }
            if (c == end_of_input) {
                return fail_at_next(in_array ? SyntaxError::eof_while_parsing_list
                                             : SyntaxError::eof_while_parsing_object);
            }
            return fail_at_next(in_array ? SyntaxError::expected_list_comma_or_end
                                         : SyntaxError::expected_object_comma_or_end);
        }
    }
}

}  // namespace corv::json
