// The strict tokenizer: structural error texts with their positions, string
// decoding, number kinds and their message forms, and the nesting limit.
#include "common/json/tokenizer.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using corv::json::Number;
using corv::json::NumberKind;
using corv::json::Tokenizer;

// Skips one value and requires the end of the text after it.
std::string skip_document(std::string_view text) {
    // The end is checked only after a value was skipped, so the error taken below belongs to
    // whichever of the two steps failed first. Without finish, a text such as "[1] x" would pass.
    Tokenizer tokens(text);
    if (tokens.skip_value() && tokens.finish()) return "ok";
    return corv::json::render_read_error(tokens.take_error());
}

// One row of a refusal table, used for structural errors and for type errors. The expected text is
// the complete rendered message, so a position that moves by one fails the row.
struct ErrorCase {
    std::string input;
    std::string expected;
};

// Columns here are bytes, and unlike the JSON5 reader's they can be 0, as for the empty text. A
// text that ends early reports its full length: "[1,2" gives column 4. A character that does not
// fit usually reports its own place, so "[1,]" points at the bracket after the comma.
TEST(JsonTokenizer, StructuralErrorsCarryTheirPositions) {
    // Errors inside strings show when each check happens. For the lone byte 0xFF between quotes
    // column 3 is the closing quote, so the encoding is reported once the string has ended. A
    // wrong surrogate is reported at the last hex digit of its escape, while a control character
    // is reported at the byte before it.
    const ErrorCase cases[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"   ", "EOF while parsing a value at line 1 column 3"},
        {"[1,2", "EOF while parsing a list at line 1 column 4"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[1,", "EOF while parsing a value at line 1 column 3"},
        {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
        {R"({"a")", "EOF while parsing an object at line 1 column 4"},
        {R"("abc)", "EOF while parsing a string at line 1 column 4"},
        {R"({"a" 1})", "expected `:` at line 1 column 6"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {R"({"a":1,})", "trailing comma at line 1 column 8"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"[nul]", "expected ident at line 1 column 5"},
        {"tru", "EOF while parsing a value at line 1 column 3"},
        {"[1] x", "trailing characters at line 1 column 5"},
        {"{} {}", "trailing characters at line 1 column 4"},
        {"x", "expected value at line 1 column 1"},
        {"[}", "expected value at line 1 column 2"},
        {"01", "invalid number at line 1 column 2"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"-a", "invalid number at line 1 column 2"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.e5", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {R"("a\qb")", "invalid escape at line 1 column 4"},
        {R"("\u12G4")", "invalid escape at line 1 column 7"},
        {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
        {R"("\uDC00")", "lone leading surrogate in hex escape at line 1 column 7"},
        {R"("\uD800x")", "unexpected end of hex escape at line 1 column 8"},
        {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
        {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
        {"{\n  \"a\": [1,\n  2,,]\n}", "expected value at line 3 column 5"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
    };
    for (const ErrorCase& row : cases) {
        EXPECT_EQ(skip_document(row.input), row.expected) << "input: " << row.input;
    }
}

// Skipping checks the form of a value and not its range, which is why 1e400 passes here although
// read_number refuses it. Blanks before and after the value are accepted as well.
TEST(JsonTokenizer, SkipsEveryWellFormedValue) {
    for (std::string_view text : {R"({"a":[1,-2.5e-3,true,false,null,{"b":"\u00e9\n"}],"c":{}})", "[]", " 0 ",
                                  "1e400", "\"\xc3\xa9\xf0\x9f\x98\x80\""}) {
        EXPECT_EQ(skip_document(text), "ok") << text;
    }
}

// The limit itself is allowed and the bracket after it is refused. Column 128 for that bracket
// means the limit is 127, and both columns below are written out, so they have to change with the
// constant.
TEST(JsonTokenizer, NestingStopsAtTheLimit) {
    const int limit = corv::json::max_nesting_depth;
    const std::string deepest = std::string(limit, '[') + std::string(limit, ']');
    EXPECT_EQ(skip_document(deepest), "ok");
    const std::string beyond = std::string(limit + 1, '[') + std::string(limit + 1, ']');
    EXPECT_EQ(skip_document(beyond), "recursion limit exceeded at line 1 column 128");
    // Objects and arrays share one count. The object uses one level, so the last of the 127
    // brackets is one too many; five bytes stand before the brackets, and 5 + 127 gives column
    // 132.
    const std::string objects = R"({"a":)" + std::string(limit, '[') + std::string(limit, ']') + "}";
    EXPECT_EQ(skip_document(objects), "recursion limit exceeded at line 1 column 132");
}

// There are two ways to read a string: read_string writes the decoded text into the caller's
// buffer, while read_string_view can point into the input itself. The last escapes form a
// surrogate pair and have to join into one four-byte character.
TEST(JsonTokenizer, DecodesEscapesAndBorrowsPlainStrings) {
    std::string decoded;
    Tokenizer tokens(R"("a\n\t\"\\\/\u00e9\ud83d\ude00")");
    ASSERT_TRUE(tokens.read_string(decoded));
    EXPECT_EQ(decoded, "a\n\t\"\\/\xc3\xa9\xf0\x9f\x98\x80");

    // The input has a name of its own so that its address can be compared with the view's below.
    const std::string_view plain = R"("plain text")";
    Tokenizer borrowed(plain);
    std::string_view view;
    ASSERT_TRUE(borrowed.read_string_view(view));
    EXPECT_EQ(view, "plain text");
    // Equal addresses prove the borrowing, which equal text could not; the 1 steps over the
    // opening quote. Such a view is valid only as long as the input is.
    EXPECT_EQ(view.data(), plain.data() + 1);  // no copy without escapes
}

// A number's text, the kind it is expected to get and the form in which error messages show it.
struct NumberCase {
    std::string input;
    NumberKind kind;
    std::string described;
};

// An integer keeps an exact kind only while it fits 64 bits. One past either end becomes a double
// and is shown with the shortest digits that identify it, filled up with zeros:
// 18446744073709551616 is shown as 18446744073709552000.0. Minus zero is floating because an
// integer cannot hold its sign. Exponents are written out in full, so 2.5E-7 becomes 0.00000025.
TEST(JsonTokenizer, NumbersKeepTheirKindAndMessageForm) {
    const NumberCase cases[] = {
        {"0", NumberKind::unsigned_integer, "integer `0`"},
        {"18446744073709551615", NumberKind::unsigned_integer, "integer `18446744073709551615`"},
        {"18446744073709551616", NumberKind::floating, "floating point `18446744073709552000.0`"},
        {"-1", NumberKind::negative_integer, "integer `-1`"},
        {"-9223372036854775808", NumberKind::negative_integer, "integer `-9223372036854775808`"},
        {"-9223372036854775809", NumberKind::floating, "floating point `-9223372036854776000.0`"},
        {"-0", NumberKind::floating, "floating point `-0.0`"},
        {"1.0", NumberKind::floating, "floating point `1.0`"},
        {"1.5", NumberKind::floating, "floating point `1.5`"},
        {"1e3", NumberKind::floating, "floating point `1000.0`"},
        {"2.5E-7", NumberKind::floating, "floating point `0.00000025`"},
        {"1e-400", NumberKind::floating, "floating point `0.0`"},
    };
    for (const NumberCase& row : cases) {
        Tokenizer tokens(row.input);
        Number number;
        ASSERT_TRUE(tokens.read_number(number)) << row.input;
        EXPECT_EQ(number.kind, row.kind) << row.input;
        EXPECT_EQ(corv::json::describe_number(number), row.described) << row.input;
    }
    // Too large and too small are treated differently: 1e-400 above quietly becomes 0.0, while
    // 1e400 is an error, placed at the number's last byte.
    Tokenizer huge("1e400");
    Number number;
    EXPECT_FALSE(huge.read_number(number));
    EXPECT_EQ(corv::json::render_read_error(huge.take_error()), "number out of range at line 1 column 5");
}

// The column shows how much was read before the report. Scalars are read in full so that the
// message can quote them, so "null" gives column 4. Arrays and objects are only named, and the
// position stays before their bracket: column 2 after two blanks, column 0 for "{}". An empty text
// reports its end and no type.
TEST(JsonTokenizer, InvalidTypeShowsWhatWasFound) {
    const ErrorCase cases[] = {
        {"null", "invalid type: null, expected a string at line 1 column 4"},
        {"true", "invalid type: boolean `true`, expected a string at line 1 column 4"},
        {"12", "invalid type: integer `12`, expected a string at line 1 column 2"},
        {"\"a\\\"b\"", "invalid type: string \"a\\\"b\", expected a string at line 1 column 6"},
        {"  [1]", "invalid type: sequence, expected a string at line 1 column 2"},
        {"{}", "invalid type: map, expected a string at line 1 column 0"},
        {"", "EOF while parsing a value at line 1 column 0"},
    };
    for (const ErrorCase& row : cases) {
        Tokenizer tokens(row.input);
        tokens.peek_token();
        // The call itself returns false, and the message is then taken from the tokenizer.
        EXPECT_FALSE(tokens.invalid_type("a string"));
        EXPECT_EQ(corv::json::render_read_error(tokens.take_error()), row.expected) << row.input;
    }
}

}  // namespace
