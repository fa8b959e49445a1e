// The streaming writer's exact bytes: escaping, layouts and number texts.
#include "common/json/writer.h"
#include "common/json/piece_sink.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using corv::json::Style;
using corv::json::Writer;

// Gives the escaped form as a new string. escape_string appends to its output and adds the
// surrounding quotes itself, so the empty text gives two quote characters.
std::string escaped(std::string_view text) {
    std::string out;
    corv::json::escape_string(out, text);
    return out;
}

std::string read_golden(const std::string& name) {
    // Binary mode keeps line ends as they are in the file, since the comparison is byte for byte.
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/tests/common/golden/" + name, std::ios::binary);
    // An ASSERT cannot be used in a function that returns a value, so a missing file is recorded
    // as a failure and the function carries on.
    EXPECT_TRUE(in) << "missing golden file " << name;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(JsonEscape, Table) {
    struct Case {
        std::string input;
        std::string expected;
    };
    // The NUL case needs an explicit length, because a std::string built from a plain literal
    // would stop at the zero byte. Slash, single quote, 0x7F and U+2028 (bytes e2 80 a8) are
    // expected to pass through unchanged.
    const Case cases[] = {
        {"", R"("")"},
        {"plain", R"("plain")"},
        {"say \"hi\"", R"("say \"hi\"")"},
        {"a\\b", R"("a\\b")"},
        {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
        {std::string("\0", 1), R"("\u0000")"},
        {"\x01\x07\x0b\x0e\x1f", R"("\u0001\u0007\u000b\u000e\u001f")"},
        {"\x1a", R"("\u001a")"},
        {" \x7f", "\" \x7f\""},
        {"a/b</script>", R"("a/b</script>")"},
        {"caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe2\x80\xa8 \xf0\x9f\x98\x80\""},
        {"'single'", R"("'single'")"},
    };
    for (const auto& c : cases) EXPECT_EQ(escaped(c.input), c.expected) << c.input;
}

TEST(JsonEscape, EveryControlByte) {
    for (int byte = 0; byte < 0x20; ++byte) {
        const std::string out = escaped(std::string(1, static_cast<char>(byte)));
        // Five control bytes have a short escape. The others fall to the default branch and take
        // the four-digit form.
        switch (byte) {
            case 0x08: EXPECT_EQ(out, R"("\b")"); break;
            case 0x09: EXPECT_EQ(out, R"("\t")"); break;
            case 0x0A: EXPECT_EQ(out, R"("\n")"); break;
            case 0x0C: EXPECT_EQ(out, R"("\f")"); break;
            case 0x0D: EXPECT_EQ(out, R"("\r")"); break;
            default: {
                char expected[16];
                std::snprintf(expected, sizeof expected, "\"\\u%04x\"", byte);
                EXPECT_EQ(out, expected) << byte;
            }
        }
    }
}

// Long texts are scanned a word at a time: a byte escapes the same wherever it
// falls in a word, beside neighbours just above the control range, at the top
// of a byte and non-ASCII (a lead byte 0xC2 before 0x80 is the control U+0080).
TEST(JsonEscape, AnyByteAtAnyPlaceOfALongText) {
    for (const char neighbour : {'x', ' ', '!', '#', ']', '\x7f', '\x80', '\xff'}) {
        for (int byte = 0; byte < 0x100; ++byte) {
            // The byte escaped on its own is the reference. Cutting off its two quotes leaves the
            // part that must reappear unchanged inside the long text.
            const std::string alone = escaped(std::string(1, static_cast<char>(byte)));
            const std::string inner = alone.substr(1, alone.size() - 2);
            // Twenty bytes span more than two eight-byte words, so the byte meets each offset in a
            // word as well as the shorter tail.
            for (std::size_t at = 0; at < 20; ++at) {
                std::string text(20, neighbour);
                text[at] = static_cast<char>(byte);
                // 0xC2 followed by 0x80 is one character, so the pair becomes a single escape. At
                // index 19 nothing follows the lead byte and it stays as it is. For at = 5 the
                // expected text is 5 neighbours, the escape and 13 neighbours, because the escape
                // uses up two of the 20 bytes.
                const bool makes_c1 = byte == 0xC2 && neighbour == '\x80' && at < 19;
                const std::string expected =
                    makes_c1 ? "\"" + std::string(at, neighbour) + "\\u0080" + std::string(18 - at, neighbour) + "\""
                             : "\"" + std::string(at, neighbour) + inner + std::string(19 - at, neighbour) + "\"";
                ASSERT_EQ(escaped(text), expected) << "byte " << byte << " at " << at;
            }
        }
    }
}

// The C1 controls (U+0080-U+009F: U+009B starts a control sequence) and
// the bidirectional controls are escaped wherever they fall, in short texts
// and long ones; their neighbours in UTF-8 and lead bytes that end a text stay
// as they are. Every text reads back as itself.
TEST(JsonEscape, C1AndBidiControls) {
    struct Case {
        std::string input;
        std::string expected;  // without the quotes
    };
    // The cases take both ends of each escaped range, U+0080 to U+009F, U+202A to U+202E and
    // U+2066 to U+2069, and characters just outside them. The literal before "31m" is split
    // because a hex escape would otherwise take in the digits that follow. In the last case a
    // stray lead byte must not swallow the sequence after it: e2 stays, c2 85 is escaped, e2 80
    // stays and e2 80 ab is escaped.
    const Case cases[] = {
        {"\xc2\x80", R"(\u0080)"},
        {"\xc2\x9b" "31m", R"(\u009b31m)"},
        {"\xc2\x9f", R"(\u009f)"},
        {"\xe2\x80\xaa", R"(\u202a)"},
        {"\xe2\x80\xae", R"(\u202e)"},
        {"\xe2\x81\xa6", R"(\u2066)"},
        {"\xe2\x81\xa9", R"(\u2069)"},
        {"n\xe2\x80\xae" "ame\xc2\x9b.ts", R"(n\u202eame\u009b.ts)"},
        {"\xc2\xa0\xc2\xa9 \xc2\x7f", "\xc2\xa0\xc2\xa9 \xc2\x7f"},           // no-break space, (c)
        {"\xe2\x80\x94\xe2\x80\xa9\xe2\x80\xaf", "\xe2\x80\x94\xe2\x80\xa9\xe2\x80\xaf"},  // dash, U+2029, U+202F
        {"\xe2\x81\xa5\xe2\x81\xaa\xe2\x86\x92", "\xe2\x81\xa5\xe2\x81\xaa\xe2\x86\x92"},  // U+2065, U+206A, arrow
        {"end\xc2", "end\xc2"},
        {"end\xe2", "end\xe2"},
        {"end\xe2\x80", "end\xe2\x80"},
        {"\xe2\xc2\x85\xe2\x80\xe2\x80\xab", "\xe2\\u0085\xe2\x80\\u202b"},
    };
    for (const auto& c : cases) {
        // The padding moves the same input to different offsets: alone, one byte in and thirteen
        // bytes in.
        for (const std::string& around : {std::string(), std::string("x"), std::string(13, 'x')}) {
            const std::string text = around + c.input + around;
            EXPECT_EQ(escaped(text), "\"" + around + c.expected + around + "\"") << c.input << " in " << around.size();
        }
    }
    for (const char* control : {"\xc2\x9b", "\xe2\x80\xae", "\xe2\x81\xa7"}) {
        for (std::size_t at = 0; at < 20; ++at) {
            std::string text(20, 'a');
            text.insert(at, control);
            const std::string out = escaped(text);
            // The raw bytes must be gone from the output, and parsing it must give the input back,
            // so the escape hides the control without losing it.
            EXPECT_EQ(out.find(control), std::string::npos) << at;
            EXPECT_EQ(nlohmann::json::parse(out).get<std::string>(), text) << at;
        }
    }
}

// Two escaped bytes anywhere in texts of every length around a word: the
// search for the next one starts again right after the first, inside a
// word or in a text's last bytes.
TEST(JsonEscape, TwoEscapesAtAnyPlaces) {
    for (std::size_t length = 2; length <= 26; ++length) {
        for (std::size_t first = 0; first < length; ++first) {
            // second starts after first, so the two escapes never share a place, but they may
            // touch; the middle run is then empty. For length 5, first 1 and second 3 the expected
            // content is a, the escaped quote, a, the escaped newline, a.
            for (std::size_t second = first + 1; second < length; ++second) {
                std::string text(length, 'a');
                text[first] = '"';
                text[second] = '\n';
                const std::string expected = "\"" + std::string(first, 'a') + "\\\"" +
                                             std::string(second - first - 1, 'a') + "\\n" +
                                             std::string(length - second - 1, 'a') + "\"";
                ASSERT_EQ(escaped(text), expected) << length << " " << first << " " << second;
            }
        }
    }
}

// Keys and strings longer than what one call gathers before appending it,
// with escapes on both sides of that size.
TEST(JsonWriter, LongKeysAndStrings) {
    std::string long_text(1000, 'x');
    // The tabs sit at both ends of the text and at 239, 240 and 241, so an escape falls just
    // before, on and just after that offset.
    for (std::size_t at : {0, 200, 239, 240, 241, 500, 999}) long_text[at] = '\t';
    // The expected text comes from escape_string, so this test holds the writer to the same
    // escaping for keys and for values.
    std::string expected_text = escaped(long_text);
    std::string out;
    Writer w(out);
    w.begin_object();
    w.key(long_text);
    w.string(long_text);
    w.end_object();
    EXPECT_EQ(out, "{\n  " + expected_text + ": " + expected_text + "\n}");
}

// Nesting deeper than the prepared indentation reaches still indents two
// spaces a level.
TEST(JsonWriter, DeepNestingIndentsEveryLevel) {
    constexpr std::size_t kDepth = 60;
    std::string out;
    Writer w(out);
    for (std::size_t level = 0; level < kDepth; ++level) w.begin_array();
    w.u64(7);
    for (std::size_t level = 0; level < kDepth; ++level) w.end_array();
    std::string expected;
    // Each opening bracket is followed by the indentation of its content: 2 spaces after the first
    // and 120 after the sixtieth, where the 7 stands.
    for (std::size_t level = 0; level < kDepth; ++level) expected += "[\n" + std::string(2 * (level + 1), ' ');
    expected += "7";
    // The test and decrement in one step run level from 59 down to 0 without wrapping the unsigned
    // counter. The innermost bracket closes behind 118 spaces and the outermost behind none.
    for (std::size_t level = kDepth; level-- > 0;) expected += "\n" + std::string(2 * level, ' ') + "]";
    EXPECT_EQ(out, expected);
}

TEST(JsonWriter, EmptyContainers) {
    for (Style style : {Style::pretty, Style::compact}) {
        std::string out;
        Writer w(out, style);
        w.begin_object();
        w.key("list");
        w.begin_array();
        w.end_array();
        w.key("map");
        w.begin_object();
        w.end_object();
        w.end_object();
        // A container closed right after it was opened gets no line break, even in the pretty
        // style.
        EXPECT_EQ(out, style == Style::pretty ? "{\n  \"list\": [],\n  \"map\": {}\n}" : R"({"list":[],"map":{}})");
    }
}

// Writes one document with every kind of value at several depths.
void write_sample(Writer& w) {
    // The golden file, the compact literal and the spill test all depend on this exact call
    // sequence, so a change here needs the first two changed with it.
    w.begin_object();
    w.key("name");
    w.string("corv \"x\"");
    w.key("count");
    w.u64(18446744073709551615ULL);
    w.key("delta");
    w.i64(-42);
    w.key("ratio");
    w.f64(0.5);
    w.key("score");
    // The float overload picks the shortest text that is exact for a float, 0.33333334. Widened to
    // a double, the same value would need more digits.
    w.f32(1.0f / 3);
    w.key("flags");
    w.begin_array();
    w.boolean(true);
    w.boolean(false);
    w.null();
    w.end_array();
    w.key("nested");
    w.begin_array();
    w.begin_object();
    w.key("inner");
    w.begin_array();
    w.u64(1);
    w.begin_array();
    w.end_array();
    w.end_array();
    w.end_object();
    w.begin_object();
    w.end_object();
    w.end_array();
    w.key("nan");
    // NaN still takes up its member: the key is written with null, so the object stays well
    // formed.
    w.f64(std::nan(""));
    w.end_object();
}

TEST(JsonWriter, PrettyLayoutMatchesGolden) {
    std::string out;
    Writer w(out);
    write_sample(w);
    EXPECT_EQ(out, read_golden("writer_pretty.json"));
}

// Spilled text, put back together, is the text written whole; each piece but
// the last has reached the spill size.
TEST(JsonWriter, SpilledPiecesMakeTheSameText) {
    for (const Style style : {Style::pretty, Style::compact}) {
        std::string whole;
        Writer plain(whole, style);
        write_sample(plain);

        std::string out;
        std::vector<std::string> pieces;
        // The callback moves the text out and leaves the buffer empty, so no byte lands in two
        // pieces. The last argument, 16, is the spill size.
        Writer spilling(out, style, [&](std::string& text) { pieces.push_back(std::exchange(text, {})); }, 16);
        write_sample(spilling);
        // Several pieces are needed for the size and joining checks to mean anything.
        ASSERT_GT(pieces.size(), 2u);
        for (const std::string& piece : pieces) EXPECT_GE(piece.size(), 16u);
        std::string joined;
        for (const std::string& piece : pieces) joined += piece;
        // What was written after the last spill stays in out, so it has to be added to the pieces.
        EXPECT_EQ(joined + out, whole);
    }
}

// A document handed to a sink piece by piece is the text written whole, and
// the first failed piece, after which nothing more is sent, is the outcome.
TEST(JsonWriter, PrettyPiecesToASink) {
    // This callback reports success whatever happens to its output, so an error in the outcome
    // below can only come from the sink.
    const auto write_long = [](Writer& w) -> corv::Result<void> {
        w.begin_array();
        // The 200000 strings make a document of nearly 4 million bytes, enough for the text to
        // reach the sink in several pieces.
        for (int i = 0; i < 200000; ++i) w.string("element " + std::to_string(i));
        w.end_array();
        return corv::success();
    };
    std::string whole;
    Writer plain(whole);
    ASSERT_TRUE(write_long(plain));

    std::vector<std::string> pieces;
    const corv::Result<void> sent = corv::json::write_pretty_pieces(
        [&](std::string_view piece) -> corv::Result<void> {
            // The view does not own its bytes, so each piece is copied to be joined later.
            pieces.emplace_back(piece);
            return corv::success();
        },
        write_long);
    ASSERT_TRUE(sent);
    ASSERT_GT(pieces.size(), 2u);
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    EXPECT_EQ(joined, whole);

    int calls = 0;
    const corv::Result<void> failed = corv::json::write_pretty_pieces(
        [&](std::string_view) -> corv::Result<void> {
            ++calls;
            // The sink fails on its first piece while write_long goes on writing to the end. The
            // count of 1 shows that later text is dropped and not sent, and the message shows that
            // the sink's error wins over the callback's success.
            return corv::Error::custom(corv::ErrorKind::Other, "disk gone");
        },
        write_long);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message, "disk gone");
    EXPECT_EQ(calls, 1);
}

TEST(JsonWriter, CompactHasNoWhitespace) {
    std::string out;
    Writer w(out, Style::compact);
    write_sample(w);
    EXPECT_EQ(out,
              R"({"name":"corv \"x\"","count":18446744073709551615,"delta":-42,"ratio":0.5,)"
              R"("score":0.33333334,"flags":[true,false,null],"nested":[{"inner":[1,[]]},{}],"nan":null})");
}

TEST(JsonWriter, TopLevelScalarsAndArrays) {
    std::string out;
    Writer w(out);
    w.begin_array();
    w.string("a");
    w.u64(0);
    w.end_array();
    EXPECT_EQ(out, "[\n  \"a\",\n  0\n]");

    std::string scalar;
    Writer s(scalar);
    // A non-finite float becomes null at the top level too, with no container around it.
    s.f32(std::numeric_limits<float>::infinity());
    EXPECT_EQ(scalar, "null");
}

TEST(JsonFloat, F64Table) {
    struct Case {
        double value;
        const char* expected;
    };
    // The table pins where the layout changes: 1e15 is written out and 1e16 takes an exponent, and
    // 1e-5 is written out and 1e-6 is not. Whole numbers keep a .0 so that they read back as
    // floating. The sum 0.1 + 0.05 needs 17 digits to be exact. The last input is 2^53 + 1, which
    // a double cannot hold, so the literal is already 9007199254740992.
    const Case cases[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {3.0, "3.0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.05, "0.05"},
        {0.1 + 0.05, "0.15000000000000002"},
        {1.0 / 3, "0.3333333333333333"},
        {12.0, "12.0"},
        {123456.789, "123456.789"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1.5e16, "1.5e16"},
        {1e21, "1e21"},
        {1e300, "1e300"},
        {1e-4, "0.0001"},
        {1e-5, "0.00001"},
        {1e-6, "1e-6"},
        {1e-7, "1e-7"},
        {1.25e-7, "1.25e-7"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
        {9007199254740993.0, "9007199254740992.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(corv::json::format_f64(c.value), c.expected) << c.expected;
}

TEST(JsonFloat, F32Table) {
    struct Case {
        float value;
        const char* expected;
    };
    // Floats change layout at other places than doubles: 1e12 is written out and 1e13 takes an
    // exponent, and 1e-6 is written out while 1e-7 is not. The digits are the fewest that single
    // out the float, so a third is 0.33333334 and not the longer text of its double value.
    const Case cases[] = {
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {3.0f, "3.0"},
        {4.5f, "4.5"},
        {1.0f / 3, "0.33333334"},
        {100.0f / 3, "33.333332"},
        {0.1f, "0.1"},
        {85.0f, "85.0"},
        {1e12f, "1000000000000.0"},
        {1e13f, "1e13"},
        {1e21f, "1e21"},
        {1e-5f, "0.00001"},
        {1e-6f, "0.000001"},
        {1e-7f, "1e-7"},
        {std::numeric_limits<float>::max(), "3.4028235e38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
    };
    for (const auto& c : cases) EXPECT_EQ(corv::json::format_f32(c.value), c.expected) << c.expected;
}

TEST(JsonFloat, NonFiniteWritesNull) {
    const double doubles[] = {std::nan(""), std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : doubles) {
        std::string out;
        Writer w(out, Style::compact);
        w.begin_array();
        w.f64(value);
        // The cast keeps NaN and both infinities, so one table serves the two overloads.
        w.f32(static_cast<float>(value));
        w.end_array();
        EXPECT_EQ(out, "[null,null]");
    }
}

TEST(JsonFloat, TextsReadBackExactly) {
    // The last double is subnormal and the last float is the smallest normal one, where few digits
    // or a range edge make reading back hardest. The comparison is exact, with no tolerance.
    const double doubles[] = {0.1, 1.0 / 3, 2.0 / 3 * 1e-9, 6.02214076e23, 4.9406564584124654e-320};
    for (double value : doubles) EXPECT_EQ(std::strtod(corv::json::format_f64(value).c_str(), nullptr), value);
    const float floats[] = {0.1f, 1.0f / 3, 7.0e-30f, 1.17549435e-38f};
    for (float value : floats) EXPECT_EQ(std::strtof(corv::json::format_f32(value).c_str(), nullptr), value);
}

}  // namespace
