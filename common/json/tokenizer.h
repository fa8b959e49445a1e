// Strict pull tokenizer over one whole in-memory JSON text. It is the lexical
// half of the typed record readers: callers ask for the next token they
// expect, and the tokenizer checks it, decodes it and keeps the first error
// with its byte offset. Positions are computed only when an error is taken:
// lines count from 1, columns count bytes from the start of the line.
//
// Error positions follow one convention: an error about a token already
// consumed points just after it; an error about the byte the tokenizer is
// looking at points at that byte (its column counted from 1). Structural
// texts are the usual ones ("EOF while parsing a value", "expected `:`", ...).
//
// Every operation returns false on failure and leaves the error in the
// tokenizer; after a failure the tokenizer must not be used any further.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace corv::json {

// Arrays and objects nest at most this deep, the top-level value being the
// first level.
inline constexpr int max_nesting_depth = 127;

enum class SyntaxError : std::uint8_t {
    eof_while_parsing_list,
    eof_while_parsing_object,
    eof_while_parsing_string,
    eof_while_parsing_value,
    expected_colon,
    expected_list_comma_or_end,
    expected_object_comma_or_end,
    expected_ident,
    expected_value,
    invalid_escape,
    invalid_number,
    number_out_of_range,
    invalid_unicode_code_point,
    control_character_in_string,
    key_must_be_a_string,
    lone_leading_surrogate,
    trailing_comma,
    trailing_characters,
    unexpected_end_of_hex_escape,
    recursion_limit_exceeded,
};

std::string_view syntax_error_text(SyntaxError error);

// A read failure: the message and where the reader stood.
struct ReadError {
    std::string message;
    std::uint64_t line = 0;
    std::uint64_t column = 0;
};

// "<message> at line L column C".
std::string render_read_error(const ReadError& error);

enum class NumberKind : std::uint8_t {
    unsigned_integer,  // a plain integer from 0 to 2^64-1
    negative_integer,  // a plain integer from -2^63 to -1
    floating,          // a fraction, an exponent, -0, or an integer out of both ranges
};

struct Number {
    NumberKind kind = NumberKind::unsigned_integer;
    std::uint64_t unsigned_value = 0;
    std::int64_t negative_value = 0;
    double float_value = 0;
};

// A float as an error message shows it: all digits without an exponent and
// always with a decimal point (1 -> "1.0", 1e20 -> "100000000000000000000.0").
std::string format_float_for_message(double value);
// What was found, as invalid-type and invalid-value messages word a number:
// "integer `5`", "integer `-1`", "floating point `1.5`".
std::string describe_number(const Number& number);

class Tokenizer {
public:
    static constexpr int end_of_input = -1;

    explicit Tokenizer(std::string_view text);

    // Skips space, tab, line feed and carriage return, then returns the next
    // byte (0-255) without consuming it, or end_of_input.
    int peek_token() {
        while (pos_ != end_) {
            const char c = *pos_;
            if (c != ' ' && c != '\n' && c != '\r' && c != '\t') return static_cast<unsigned char>(c);
            ++pos_;
            if (c == '\n') skip_indentation();
        }
        return end_of_input;
    }
    // Consumes the byte `peek_token` returned.
    void advance() { ++pos_; }
    // Moves to `offset` of the text, a place its caller found by a scan of
    // its own (say, past values it located without reading them).
    void seek(std::size_t offset) { pos_ = begin_ + offset; }
    // The nesting the depth limit still allows here. A tokenizer that reads
    // one piece of a larger document starts with what the document had left
    // where the piece stands, so the limit counts the same.
    int depth_left() const { return remaining_depth_; }
    void limit_depth(int depth_left) { remaining_depth_ = depth_left; }
    std::size_t offset() const { return static_cast<std::size_t>(pos_ - begin_); }
    // Goes back to an earlier `offset()`, for a reader that looks a value
    // over before reading it; every container entered since must have been
    // left again.
    void rewind(std::size_t earlier_offset) { pos_ = begin_ + earlier_offset; }

    // Values; each expects the tokenizer at the value's first byte.
    bool read_literal(std::string_view literal);    // "null", "true" or "false"
    bool read_string(std::string& out);            // a string, decoded
    // A string as a view: into the text when it holds no escape, else into a
    // scratch buffer that the next call reuses.
    bool read_string_view(std::string_view& out);
    bool read_number(Number& out);
    // Consumes the string at the current byte when its text is exactly
    // `plain` (which holds no quote, backslash or control byte); otherwise
    // consumes nothing and returns false.
    bool consume_plain_string(std::string_view plain) {
        const std::size_t size = plain.size();
        if (static_cast<std::size_t>(end_ - pos_) < size + 2 || pos_[size + 1] != '"' ||
            std::char_traits<char>::compare(pos_ + 1, plain.data(), size) != 0) {
            return false;
        }
        pos_ += size + 2;
        return true;
    }
    // Skips whitespace and one well-formed value of any kind without building
    // it; nesting counts against the depth limit.
    bool skip_value();

    // Containers. `enter_container` counts one nesting level for the '[' or
    // '{' at the current byte and consumes it; `leave_container` undoes the
    // count after the closing byte was consumed.
    bool enter_container();
    void leave_container() { ++remaining_depth_; }
    // Before each array element: consumes a separating comma. Sets `more` to
    // false at the closing bracket (left unconsumed).
    bool next_element(bool& first, bool& more);
    // Before each object member: consumes a separating comma and stops at the
    // key's opening quote. Sets `more` to false at the closing brace (left
    // unconsumed).
    bool next_key(bool& first, bool& more);
    // Consumes the ':' after a key.
    bool expect_colon();
    // After the last element an array form takes: consumes the closing
    // bracket, or fails with "trailing comma" / "trailing characters".
    bool end_array();
    // After the top-level value: only whitespace may follow.
    bool finish();

    // Failures. `fail` points just before the current byte (after what was
    // consumed), `fail_at_next` at the current byte.
    bool fail(SyntaxError error) { return fail_at(offset(), std::string(syntax_error_text(error))); }
    bool fail_at_next(SyntaxError error);
    bool fail_at(std::size_t offset, std::string message);
    // "invalid type: <found>, expected <expected>" for the value at the
    // current byte; a scalar is consumed first so that the message can show it.
    // At the end of the input: "EOF while parsing a value".
    bool invalid_type(std::string_view expected);

    bool failed() const { return failed_; }
    ReadError take_error() const;

private:
    // Pretty documents indent every line: skips runs of spaces a word at a time.
    void skip_indentation();
    template <class Sink>
    bool scan_string(Sink& sink);
    bool scan_number(Number* out);
    bool decode_escape(std::string& out);

    const char* begin_;
    const char* pos_;
    const char* end_;
    int remaining_depth_ = max_nesting_depth + 1;
    std::string scratch_;
    bool failed_ = false;
    std::size_t error_offset_ = 0;
    std::string error_message_;
};

}  // namespace corv::json
