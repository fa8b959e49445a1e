// A recursive-descent JSON5 reader with a depth limit. Positions are tracked
// as byte offsets; line and column are computed only when an error is built.
#include "common/json/json5.h"

#include <fmt/format.h>
#include <utf8proc.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "common/text/utf8.h"

namespace corv::json {

namespace {

using nlohmann::json;

bool is_json5_space(char32_t c) {
    switch (c) {
        case '\t': case '\n': case 0x0B: case 0x0C: case '\r': case ' ':
        // U+FEFF counts as space, so a byte order mark at the start of the text is skipped like a
        // blank.
        case 0x00A0: case 0x2028: case 0x2029: case 0xFEFF:
            return true;
        default:
            return c >= 0x80 && utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
    }
}

bool is_line_terminator(char32_t c) { return c == '\n' || c == '\r' || c == 0x2028 || c == 0x2029; }

bool is_identifier_start(char32_t c) {
    if (c < 0x80) return c == '$' || c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_LU: case UTF8PROC_CATEGORY_LL: case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM: case UTF8PROC_CATEGORY_LO: case UTF8PROC_CATEGORY_NL:
            return true;
        default:
            return false;
    }
}

bool is_identifier_part(char32_t c) {
    // The start test already covers ASCII letters, "$" and "_", so digits are the only ASCII
    // characters added here.
    if (is_identifier_start(c) || (c >= '0' && c <= '9') || c == 0x200C || c == 0x200D) return true;
    if (c < 0x80) return false;
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_PC:
            return true;
        default:
            return false;
    }
}

// Returns -1 for anything that is not a hexadecimal digit; callers test the sign, since 0 is a
// valid digit.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Parser state: the text, the read position and the first error met.
struct Json5Parser {
    // A view, not a copy: the caller's text must stay alive while the parser runs.
    std::string_view text;
    std::size_t pos = 0;
    std::optional<std::string> error_message;
    // Byte offset of the error; meaningful only once error_message is set.
    std::size_t error_pos = 0;

    bool at_end() const { return pos >= text.size(); }

    // Records the error and returns false, so that a parse step can fail with "return fail(...)".
    // The first error wins, because it is the one nearest the cause. Each bool parse step that
    // returns false must have come through here, since parse_json5 reads error_message without
    // checking it.
    bool fail(std::string message, std::size_t at) {
        if (!error_message) {
            error_message = std::move(message);
            error_pos = at;
        }
        return false;
    }

    // The code point at `at` and its length in bytes (invalid bytes read as U+FFFD).
    char32_t code_point_at(std::size_t at, std::size_t* length = nullptr) const {
        std::size_t next = at;
        const char32_t c = text::decode_next(text, next);
        if (length) *length = next - at;
        return c;
    }

    // Names the character at `at`. Printable ASCII is quoted; everything else is given by code
    // point, so that control characters do not end up raw in the message. A tab would read as
    // U+0009.
    bool fail_unexpected(std::size_t at) {
        if (at >= text.size()) return fail("unexpected end of input", at);
        const char32_t c = code_point_at(at);
        if (c >= 0x20 && c < 0x7F) return fail(fmt::format("invalid character '{}'", static_cast<char>(c)), at);
        return fail(fmt::format("invalid character U+{:04X}", static_cast<std::uint32_t>(c)), at);
    }

    // Stops at the first character that is neither space nor part of a comment, or at the end of
    // the text; both count as success. The only failure is an unclosed block comment. A single "/"
    // is left in place for the caller to report.
    bool skip_space_and_comments() {
        while (!at_end()) {
            const char c = text[pos];
            if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '/') {
                pos += 2;
                while (!at_end()) {
                    std::size_t length = 0;
                    // The line terminator is not consumed here; the outer loop skips it as space.
                    // A comment may also run to the end of the text.
                    if (is_line_terminator(code_point_at(pos, &length))) break;
                    pos += length;
                }
            } else if (c == '/' && pos + 1 < text.size() && text[pos + 1] == '*') {
                const std::size_t end = text.find("*/", pos + 2);
                if (end == std::string_view::npos) return fail("unterminated comment", pos);
                pos = end + 2;
            } else {
                std::size_t length = 0;
                if (!is_json5_space(code_point_at(pos, &length))) return true;
                pos += length;
            }
        }
        return true;
    }

    // `count` hexadecimal digits at `pos`, consumed only when all are there.
    std::optional<char32_t> read_hex_digits(int count) {
        // `pos` never exceeds the text size, so the subtraction cannot wrap, and the loop below
        // cannot read past the end.
        if (text.size() - pos < static_cast<std::size_t>(count)) return std::nullopt;
        char32_t value = 0;
        for (int i = 0; i < count; ++i) {
            const int digit = hex_value(text[pos + static_cast<std::size_t>(i)]);
            if (digit < 0) return std::nullopt;
            value = value * 16 + static_cast<char32_t>(digit);
        }
        pos += static_cast<std::size_t>(count);
        return value;
    }

    // After "\u": one code unit, joined with a following low surrogate escape.
    std::optional<char32_t> read_unicode_escape() {
        const auto unit = read_hex_digits(4);
        if (!unit) return std::nullopt;
        if (*unit >= 0xD800 && *unit <= 0xDBFF && text.substr(pos, 2) == "\\u") {
            const std::size_t saved = pos;
            pos += 2;
            const auto low = read_hex_digits(4);
            if (low && *low >= 0xDC00 && *low <= 0xDFFF) return 0x10000 + ((*unit - 0xD800) << 10) + (*low - 0xDC00);
            // The next escape was no low surrogate, or was malformed. Going back leaves it to be
            // read by itself, with its own error if it has one.
            pos = saved;
        }
        return unit;  // a lone surrogate becomes U+FFFD when encoded
    }

    // Expects `pos` just after the backslash and appends what the escape stands for. Errors point
    // at the backslash. An escaped line break appends nothing, which lets a string continue on the
    // next line.
    bool parse_escape(std::string& out) {
        const std::size_t start = pos - 1;
        if (at_end()) return fail("unterminated string", start);
        const char c = text[pos++];
        switch (c) {
            case 'b': out += '\b'; return true;
            case 'f': out += '\f'; return true;
            case 'n': out += '\n'; return true;
            case 'r': out += '\r'; return true;
            case 't': out += '\t'; return true;
            case 'v': out += '\v'; return true;
            case '\n': return true;
            case '\r':
                // CR LF is one line break. If only the CR were taken, the LF would then be refused
                // as a bare line break inside the string.
                if (!at_end() && text[pos] == '\n') ++pos;
                return true;
            case '0':
                // "\0" followed by a digit would look like an octal escape, which JSON5 does not
                // have. The digits 1 to 9 are refused below for the same reason.
                if (!at_end() && is_digit(text[pos])) return fail("invalid escape sequence", start);
                out += '\0';
                return true;
            case 'x': {
                const auto value = read_hex_digits(2);
                if (!value) return fail("invalid escape sequence", start);
                // The two digits name a code point, not a raw byte: "\xE9" appends the two UTF-8
                // bytes of U+00E9.
                text::append_utf8(out, *value);
                return true;
            }
            case 'u': {
                const auto value = read_unicode_escape();
                if (!value) return fail("invalid escape sequence", start);
                text::append_utf8(out, *value);
                return true;
            }
            default:
                if (is_digit(c)) return fail("invalid escape sequence", start);
                if (static_cast<unsigned char>(c) < 0x80) {
                    out += c;
                    return true;
                }
                // A non-ASCII character stands for itself; an escaped line separator continues the line.
                --pos;
                const char32_t escaped = text::decode_next(text, pos);
                if (escaped != 0x2028 && escaped != 0x2029) text::append_utf8(out, escaped);
                return true;
        }
    }

    // Expects `pos` on the opening quote and leaves it after the matching one; the other kind of
    // quote is ordinary text. An unclosed string is reported at its opening quote, where the
    // mistake is easier to find than at the end of the text.
    bool parse_string(std::string& out) {
        const std::size_t start = pos;
        const char quote = text[pos++];
        while (true) {
            if (at_end()) return fail("unterminated string", start);
            const char c = text[pos];
            if (c == quote) {
                ++pos;
                return true;
            }
            if (c == '\\') {
                ++pos;
                if (!parse_escape(out)) return false;
            } else if (c == '\n' || c == '\r') {
                return fail("line break inside a string", pos);
            } else if (static_cast<unsigned char>(c) < 0x80) {
                out += c;
                ++pos;
            } else {
                // Decoding and encoding again, rather than copying bytes, keeps the result valid
                // UTF-8 even where the input is not. U+2028 and U+2029 also pass through here,
                // since only CR and LF end a line inside a string.
                text::append_utf8(out, text::decode_next(text, pos));
            }
        }
    }

    // One identifier character at `pos` (possibly a \uXXXX escape), or nothing.
    std::optional<char32_t> read_identifier_char(bool first) {
        const std::size_t start = pos;
        char32_t c = 0;
        if (text[pos] == '\\') {
            if (text.substr(pos, 2) != "\\u") return std::nullopt;
            pos += 2;
            const auto unit = read_hex_digits(4);
            if (!unit) {
                pos = start;
                return std::nullopt;
            }
            c = *unit;
        } else {
            c = text::decode_next(text, pos);
        }
        // An escaped character must satisfy the same rule as a plain one, so an escape cannot
        // bring a space or a quote into a name.
        if (first ? is_identifier_start(c) : is_identifier_part(c)) return c;
        pos = start;
        return std::nullopt;
    }

    // A lookahead that always restores `pos`. The number parsers use it to refuse text glued to a
    // number, such as "12px", as one invalid number.
    bool at_identifier_part() {
        if (at_end()) return false;
        const std::size_t saved = pos;
        const bool part = read_identifier_char(false).has_value();
        pos = saved;
        return part;
    }

    bool parse_identifier(std::string& out) {
        const auto first = at_end() ? std::nullopt : read_identifier_char(true);
        // Also reached when an object key starts with a character that cannot begin a name, so
        // "{,}" reports the comma.
        if (!first) return fail_unexpected(pos);
        text::append_utf8(out, *first);
        while (!at_end()) {
            const auto next = read_identifier_char(false);
            if (!next) break;
            text::append_utf8(out, *next);
        }
        return true;
    }

    // A word in value position: null, true, false, Infinity, NaN (as written,
    // escapes not allowed); `value_start` is before the sign, if any.
    bool parse_word(json& out, bool negative, std::size_t value_start) {
        const std::size_t start = pos;
        std::string name;
        if (!parse_identifier(name)) return false;
        // The comparison uses the source text, not the decoded name. A word spelled with an escape
        // therefore matches none of the literals and is refused.
        const std::string_view word = text.substr(start, pos - start);
        // parse_value passes the word's own position, parse_number that of the sign. The two
        // differ only for a signed word, so "-Infinity" is accepted and "-true" is not.
        const bool signed_value = value_start != start;
        if (word == "Infinity") {
            out = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        } else if (word == "NaN") {
            out = std::numeric_limits<double>::quiet_NaN();
        } else if (!signed_value && word == "null") {
            out = nullptr;
        } else if (!signed_value && word == "true") {
            out = true;
        } else if (!signed_value && word == "false") {
            out = false;
        } else {
            return fail(fmt::format("unexpected identifier '{}'", word), start);
        }
        return true;
    }

    bool parse_hex_number(json& out, bool negative, std::size_t start) {
        pos += 2;  // 0x
        const std::size_t digits_start = pos;
        std::uint64_t value = 0;
        // Follows the value as a double alongside the integer, so a number too large for 64 bits
        // still has an approximate result.
        double wide = 0;
        bool overflow = false;
        while (!at_end() && hex_value(text[pos]) >= 0) {
            const auto digit = static_cast<std::uint64_t>(hex_value(text[pos++]));
            wide = wide * 16 + static_cast<double>(digit);
            // Tests before multiplying whether value * 16 + digit would pass the 64-bit maximum.
            // Once set, the flag stays set, and the wrapped integer is no longer used.
            if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 16) overflow = true;
            value = value * 16 + digit;
        }
        // "0x" without digits and "0x1G" both fail here.
        if (pos == digits_start || at_identifier_part()) return fail("invalid number", start);
        out = make_integer(negative, value, overflow, wide);
        return true;
    }

    static json make_integer(bool negative, std::uint64_t magnitude, bool overflow, double wide) {
        // 2^63, the magnitude of the smallest int64_t. It is one more than the largest int64_t, so
        // that value is returned directly instead of being negated.
        constexpr auto min_magnitude = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
        if (!overflow && !negative) return json(magnitude);
        if (!overflow && magnitude <= min_magnitude) {
            return json(magnitude == min_magnitude ? std::numeric_limits<std::int64_t>::min()
                                                   : -static_cast<std::int64_t>(magnitude));
        }
        return json(negative ? -wide : wide);
    }

    // Expects `pos` on a sign, a digit or a point. Integers that fit stay integers; a point or an
    // exponent makes the value a double, even for "1.0". No space is allowed after the sign.
    bool parse_number(json& out) {
        const std::size_t start = pos;
        bool negative = false;
        if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
        if (at_end()) return fail("unexpected end of input", pos);
        // Only possible after a sign, as the caller sends unsigned words straight to parse_word.
        if (is_identifier_start(code_point_at(pos))) return parse_word(out, negative, start);
        if (text.substr(pos, 2) == "0x" || text.substr(pos, 2) == "0X") return parse_hex_number(out, negative, start);

        const std::size_t digits_start = pos;
        std::size_t integer_digits = 0;
        while (!at_end() && is_digit(text[pos])) ++pos, ++integer_digits;
        // Refuses "012" but accepts "0" and "0.5". Leading zeros would otherwise be read silently
        // as decimal.
        if (integer_digits > 1 && text[digits_start] == '0') return fail("invalid number", start);
        std::size_t fraction_digits = 0;
        bool is_float = false;
        if (!at_end() && text[pos] == '.') {
            is_float = true;
            ++pos;
            while (!at_end() && is_digit(text[pos])) ++pos, ++fraction_digits;
        }
        // Digits may be missing on one side of the point but not on both: "5." and ".5" are
        // numbers, "." is not.
        if (integer_digits + fraction_digits == 0) return fail("invalid number", start);
        if (!at_end() && (text[pos] == 'e' || text[pos] == 'E')) {
            is_float = true;
            ++pos;
            if (!at_end() && (text[pos] == '+' || text[pos] == '-')) ++pos;
            const std::size_t exponent_start = pos;
            while (!at_end() && is_digit(text[pos])) ++pos;
            if (pos == exponent_start) return fail("invalid number", start);
        }
        if (at_identifier_part()) return fail("invalid number", start);

        // The sign is left out because std::from_chars does not accept "+"; it is applied to the
        // result instead.
        const std::string_view lexeme = text.substr(digits_start, pos - digits_start);
        if (!is_float) {
            std::uint64_t magnitude = 0;
            const auto [end, error] = std::from_chars(lexeme.data(), lexeme.data() + lexeme.size(), magnitude);
            // An integer above the unsigned 64-bit maximum, such as 18446744073709551616, fails
            // here and is read as a double below.
            if (error == std::errc()) {
                out = make_integer(negative, magnitude, false, 0);
                return true;
            }
        }
        const double value = decimal_to_double(lexeme);
        out = negative ? -value : value;
        return true;
    }

    // `lexeme` is digits with an optional '.', fraction and exponent, as checked above.
    static double decimal_to_double(std::string_view lexeme) {
        std::string normal(lexeme);
        if (normal.front() == '.') normal.insert(normal.begin(), '0');
        double value = 0;
        const auto [end, error] = std::from_chars(normal.data(), normal.data() + normal.size(), value);
        if (error != std::errc::result_out_of_range) return value;
        // Out of range: overflow gives infinity, underflow zero, as the JSON5 grammar evaluates numbers.
        return decimal_magnitude(normal) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    }

    // Position of the first significant digit relative to the decimal point, with the exponent applied.
    static long long decimal_magnitude(std::string_view number) {
        const auto exponent_at = number.find_first_of("eE");
        long long exponent = 0;
        if (exponent_at != std::string_view::npos) {
            std::string_view exponent_text = number.substr(exponent_at + 1);
            // std::from_chars takes a leading "-" but not a "+".
            if (!exponent_text.empty() && exponent_text.front() == '+') exponent_text.remove_prefix(1);
            const auto [end, error] = std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
            // An exponent too long for a long long is replaced by a value that outweighs the digit
            // count of any realistic text, while leaving room to add that count without overflow.
            if (error == std::errc::result_out_of_range) exponent = exponent_text.front() == '-' ? -(1LL << 40) : (1LL << 40);
            number = number.substr(0, exponent_at);
        }
        const auto point = number.find('.');
        const std::string_view integer_part = number.substr(0, point);
        const auto first_nonzero = integer_part.find_first_not_of('0');
        if (first_nonzero != std::string_view::npos) {
            return static_cast<long long>(integer_part.size() - first_nonzero) + exponent;
        }
        const std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
        const auto leading_zeros = fraction.find_first_not_of('0');
        return -static_cast<long long>(leading_zeros) + exponent;
    }

    bool parse_object(json& out, int depth) {
        // Each open object or array uses stack through recursion, so the limit keeps deeply nested
        // input from exhausting it. The outermost container has depth 0, which allows exactly
        // kJson5MaxDepth levels.
        if (depth >= kJson5MaxDepth) return fail(fmt::format("nesting deeper than {} levels", kJson5MaxDepth), pos);
        ++pos;
        // Without this, "{}" would leave the value null.
        out = json::object();
        while (true) {
            if (!skip_space_and_comments()) return false;
            // Handles both an empty object and a trailing comma, because the loop returns here
            // after each comma.
            if (!at_end() && text[pos] == '}') {
                ++pos;
                return true;
            }
            std::string name;
            if (!at_end() && (text[pos] == '"' || text[pos] == '\'')) {
                if (!parse_string(name)) return false;
            } else if (!parse_identifier(name)) {
                return false;
            }
            if (!skip_space_and_comments()) return false;
            if (at_end() || text[pos] != ':') {
                return at_end() ? fail_unexpected(pos) : fail("expected ':' after an object key", pos);
            }
            ++pos;
            json member;
            if (!parse_value(member, depth + 1)) return false;
            // A repeated key replaces the earlier value: {a: 1, a: 2} yields a = 2.
            out[name] = std::move(member);
            if (!skip_space_and_comments()) return false;
            if (at_end()) return fail_unexpected(pos);
            if (text[pos] == '}') {
                ++pos;
                return true;
            }
            if (text[pos] != ',') return fail("expected ',' or '}'", pos);
            ++pos;
        }
    }

    // Works like parse_object, with the same depth count and the same trailing comma rule. A
    // missing element is not filled in: in "[1,,2]" the second comma reaches parse_value and is
    // refused.
    bool parse_array(json& out, int depth) {
        if (depth >= kJson5MaxDepth) return fail(fmt::format("nesting deeper than {} levels", kJson5MaxDepth), pos);
        ++pos;
        out = json::array();
        while (true) {
            if (!skip_space_and_comments()) return false;
            if (!at_end() && text[pos] == ']') {
                ++pos;
                return true;
            }
            json element;
            if (!parse_value(element, depth + 1)) return false;
            out.push_back(std::move(element));
            if (!skip_space_and_comments()) return false;
            if (at_end()) return fail_unexpected(pos);
            if (text[pos] == ']') {
                ++pos;
                return true;
            }
            if (text[pos] != ',') return fail("expected ',' or ']'", pos);
            ++pos;
        }
    }

    // Chooses the parser from the first character; objects and arrays call back into it with depth
    // + 1. On failure `out` may hold a partly built value, which must not be used.
    bool parse_value(json& out, int depth) {
        if (!skip_space_and_comments()) return false;
        if (at_end()) return fail_unexpected(pos);
        const char c = text[pos];
        if (c == '{') return parse_object(out, depth);
        if (c == '[') return parse_array(out, depth);
        if (c == '"' || c == '\'') {
            std::string value;
            if (!parse_string(value)) return false;
            out = std::move(value);
            return true;
        }
        if (is_digit(c) || c == '-' || c == '+' || c == '.') return parse_number(out);
        // A backslash cannot begin a valid word here, but going through parse_word reports the
        // whole identifier instead of just the backslash.
        if (is_identifier_start(code_point_at(pos)) || c == '\\') return parse_word(out, false, pos);
        return fail_unexpected(pos);
    }

    std::string location(std::size_t at) const {
        const std::string_view before = text.substr(0, at);
        const std::size_t line = 1 + static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
        const std::size_t line_start = before.rfind('\n') == std::string_view::npos ? 0 : before.rfind('\n') + 1;
        const std::size_t column = 1 + text::char_count(before.substr(line_start));
        return fmt::format(" at line {} column {}", line, column);
    }
};

}  // namespace

Result<nlohmann::json> parse_json5(std::string_view text) {
    Json5Parser parser;
    parser.text = text;
    nlohmann::json value;
    // Space and comments may follow the value, but nothing else may. Empty text fails inside
    // parse_value as an unexpected end of input.
    bool ok = parser.parse_value(value, 0) && parser.skip_space_and_comments();
    if (ok && !parser.at_end()) ok = parser.fail("trailing characters after the value", parser.pos);
    if (!ok) {
        return Error::custom(ErrorKind::InvalidData, *parser.error_message + parser.location(parser.error_pos));
    }
    return value;
}

}  // namespace corv::json
