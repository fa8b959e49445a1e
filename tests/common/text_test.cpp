/*
 * Checks UTF-8 decoding and repair, Unicode trimming, casing, character classes and display width,
 * and the mapping of byte offsets to lines. Most inputs sit in tables of value-parameterized
 * tests, where one body runs for each row; single tests cover the rest. Non-ASCII inputs are
 * mostly spelled as bytes, so the expected results do not depend on the encoding of the source.
 * Lengths and columns are counted in different units: characters for truncation, terminal columns
 * for width, bytes for line positions.
 */
#include "common/text/line_index.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

#include <gtest/gtest.h>

namespace corv::text {
namespace {

// The UTF-8 bytes of U+FFFD, the replacement character. It is a macro rather than a constant so
// that it joins with neighbouring string literals, as in "a" FFFD "b".
#define FFFD "\xEF\xBF\xBD"

struct LossyCase {
    std::string_view input;
    std::string_view expected;
};

class Lossy : public ::testing::TestWithParam<LossyCase> {};

TEST_P(Lossy, ReplacesMaximalSubparts) {
    const auto& c = GetParam();
    EXPECT_EQ(from_utf8_lossy(c.input), c.expected);
    // Repair leaves a valid text unchanged and alters an invalid one, so comparing input with
    // expected output also tells whether the input was valid.
    EXPECT_EQ(is_valid_utf8(c.input), c.input == c.expected);
    EXPECT_TRUE(is_valid_utf8(from_utf8_lossy(c.input)));
}

// A maximal subpart is the longest start of a well-formed sequence. E2 82 could still become a
// character, so both bytes share one replacement; 80 can never follow E0, so E0 80 AF is three
// separate errors. The row with a NUL gives its length, 3, because a view made from the bare
// literal would end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Utf8, Lossy,
    ::testing::Values(LossyCase{"", ""}, LossyCase{"plain", "plain"}, LossyCase{"caf\xC3\xA9", "caf\xC3\xA9"},
                      LossyCase{"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
                      LossyCase{"a\xFF" "b", "a" FFFD "b"}, LossyCase{"\xFF\xFF", FFFD FFFD},
                      // a truncated sequence is one replacement
                      LossyCase{"\xE2\x82", FFFD}, LossyCase{"\xE2\x82x", FFFD "x"}, LossyCase{"\xF0\x9F\x98", FFFD},
                      // a stray continuation byte, overlong forms, surrogates, above U+10FFFF
                      LossyCase{"\x80", FFFD}, LossyCase{"\xC0\xAF", FFFD FFFD}, LossyCase{"\xE0\x80\xAF", FFFD FFFD FFFD},
                      LossyCase{"\xED\xA0\x80", FFFD FFFD FFFD}, LossyCase{"\xF4\x90\x80\x80", FFFD FFFD FFFD FFFD},
                      LossyCase{"\xF5", FFFD}, LossyCase{std::string_view("a\0b", 3), std::string_view("a\0b", 3)},
                      // past runs of eight ASCII bytes
                      LossyCase{"abcdefghij\xFF" "k", "abcdefghij" FFFD "k"},
                      LossyCase{"01234567\xC3\xA9" "89abcdef", "01234567\xC3\xA9" "89abcdef"},
                      LossyCase{"abcdefgh\xE2\x82", "abcdefgh" FFFD},
                      LossyCase{"abcdefg\xC3\xA9" "abcdefgh" "\x80", "abcdefg\xC3\xA9" "abcdefgh" FFFD}));

TEST(Utf8, CharCountAndTruncation) {
    // The four characters take 1, 2, 3 and 4 bytes, ten in all, so counting bytes instead of
    // characters would show up in each check below. Keeping two characters, for example, keeps
    // three bytes.
    const std::string_view text = "a\xC3\xA9\xE4\xB8\xAD\xF0\x9F\x98\x80";  // a é 中 😀
    EXPECT_EQ(char_count(text), 4u);
    EXPECT_EQ(truncate_chars(text, 0), "");
    EXPECT_EQ(truncate_chars(text, 2), "a\xC3\xA9");
    EXPECT_EQ(truncate_chars(text, 3), "a\xC3\xA9\xE4\xB8\xAD");
    EXPECT_EQ(truncate_chars(text, 10), text);
    // The cut-off sequence E2 82 counts as one character, in line with its single replacement in
    // the lossy conversion, and x is the second.
    EXPECT_EQ(char_count("\xE2\x82x"), 2u);
}

TEST(Utf8, DecodeAndEncodeRoundTrip) {
    // The values cover each encoded length from one to four bytes, and end with the highest code
    // point there is.
    for (char32_t c : {U'a', U'\u00E9', U'\u4E2D', U'\U0001F600', U'\U0010FFFF'}) {
        std::string encoded;
        append_utf8(encoded, c);
        // Decoding moves the offset past the character it read, so after the only character it
        // must equal the encoded size.
        std::size_t offset = 0;
        EXPECT_EQ(decode_next(encoded, offset), c);
        EXPECT_EQ(offset, encoded.size());
    }
    std::string surrogate;
    // A surrogate has no valid UTF-8 form, so the replacement character is appended in its place.
    append_utf8(surrogate, 0xD800);
    EXPECT_EQ(surrogate, FFFD);
}

struct TrimCase {
    std::string_view input;
    std::string_view expected;
};

class Trim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(Trim, UnicodeWhiteSpace) { EXPECT_EQ(trim(GetParam().input), GetParam().expected); }

// The spaces given as bytes are U+00A0, U+3000, U+2028 and U+0085. In the last row A0 stands
// alone: it is the second byte of U+00A0 but not a character by itself, so trimming from the end
// must not take it for a space.
INSTANTIATE_TEST_SUITE_P(
    Unicode, Trim,
    ::testing::Values(TrimCase{"", ""}, TrimCase{"  a b \t\r\n", "a b"}, TrimCase{"\xC2\xA0x\xE3\x80\x80", "x"},
                      TrimCase{"\xE2\x80\xA8\x0B" "x\x0C\xC2\x85", "x"},
                      // zero-width space is not White_Space
                      TrimCase{"\xE2\x80\x8Bx", "\xE2\x80\x8Bx"}, TrimCase{" \xC2\xA0 ", ""},
                      // a trailing non-space multi-byte character stays whole
                      TrimCase{" \xC3\xA9", "\xC3\xA9"}, TrimCase{"x\xA0", "x\xA0"}));

TEST(Unicode, TrimStartAndEnd) {
    // Each function works on one side only; the space at the other end has to stay.
    EXPECT_EQ(trim_start(" \xC2\xA0x "), "x ");
    EXPECT_EQ(trim_end(" x\xC2\xA0 "), " x");
}

struct CaseCase {
    std::string_view input;
    std::string_view lower;
    std::string_view upper;
};

class Casing : public ::testing::TestWithParam<CaseCase> {};

TEST_P(Casing, LowerAndUpper) {
    const auto& c = GetParam();
    EXPECT_EQ(to_lower(c.input), c.lower);
    EXPECT_EQ(to_upper(c.input), c.upper);
}

// Casing can change the byte length: the two bytes of İ become three in lower case. Sigma depends
// on its neighbours, so characters cannot be lowered one at a time without context: it gives CF 82
// after omicron at the word's end but CF 83 at the start. An invalid byte comes out as U+FFFD in
// both directions.
INSTANTIATE_TEST_SUITE_P(
    Unicode, Casing,
    ::testing::Values(CaseCase{"", "", ""}, CaseCase{"GetUser_1", "getuser_1", "GETUSER_1"},
                      CaseCase{"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89"},             // ÉTÉ
                      CaseCase{"\xD0\x9C\xD0\xB8\xD1\x80", "\xD0\xBC\xD0\xB8\xD1\x80", "\xD0\x9C\xD0\x98\xD0\xA0"},  // Мир
                      // İ lower-cases to i + combining dot above
                      CaseCase{"\xC4\xB0", "i\xCC\x87", "\xC4\xB0"},
                      // Σ at the end of a word takes the final form
                      CaseCase{"\xCE\x9F\xCE\xA3", "\xCE\xBF\xCF\x82", "\xCE\x9F\xCE\xA3"},
                      CaseCase{"\xCE\xA3\xCE\x9F", "\xCF\x83\xCE\xBF", "\xCE\xA3\xCE\x9F"},
                      CaseCase{"a\xFF", "a" FFFD, "A" FFFD}));

TEST(Unicode, AsciiCasingLeavesOtherBytes) {
    // The bytes C3 89 of É pass through untouched, since only A to Z are lowered.
    EXPECT_EQ(ascii_lower("A\xC3\x89Z"), "a\xC3\x89z");
    EXPECT_EQ(ascii_upper("a\xC3\xA9z"), "A\xC3\xA9Z");
}

TEST(Unicode, AsciiLowerViewCopiesOnlyATextWithCapitals) {
    std::string storage;
    const std::string_view plain = "src/\xC3\x89t\xC3\xA9/a.ts";
    // Equal data pointers prove that the view is the input itself and not an equal copy. The É in
    // the path is no reason to copy, because only ASCII capitals count.
    EXPECT_EQ(ascii_lower_view(plain, storage).data(), plain.data());
    EXPECT_TRUE(storage.empty());
    EXPECT_EQ(ascii_lower_view("Src/A\xC3\x89.TS", storage), "src/a\xC3\x89.ts");
    EXPECT_EQ(ascii_lower_view("", storage), "");
}

TEST(Unicode, CharacterClasses) {
    EXPECT_TRUE(is_white_space(0x3000));
    EXPECT_FALSE(is_white_space(0x200B));
    EXPECT_TRUE(is_uppercase(U'\u00C9'));
    EXPECT_FALSE(is_uppercase(U'e'));
    EXPECT_TRUE(is_lowercase(U'\u00E9'));
    EXPECT_TRUE(is_alphabetic(U'\u4E2D'));
    EXPECT_FALSE(is_alphabetic(U'1'));
    // U+0663 is an Arabic-Indic digit, which shows that digits outside ASCII are included.
    EXPECT_TRUE(is_alphanumeric(U'\u0663'));
    EXPECT_FALSE(is_alphanumeric(U'_'));
}

struct WidthCase {
    std::string_view text;
    std::size_t width;
};

class Width : public ::testing::TestWithParam<WidthCase> {};

TEST_P(Width, Columns) { EXPECT_EQ(display_width(GetParam().text), GetParam().width); }

// Wide characters take two columns, so two of them give 4. Combining marks, the zero-width space
// and the tab add nothing: "a\tb" is 2 wide.
INSTANTIATE_TEST_SUITE_P(
    Unicode, Width,
    ::testing::Values(WidthCase{"", 0}, WidthCase{"abc", 3}, WidthCase{"\xE4\xB8\xAD\xE6\x96\x87", 4},  // 中文
                      WidthCase{"e\xCC\x81", 1},                                                     // e + combining acute
                      WidthCase{"\xEF\xBC\xA1", 2},                                                  // full-width A
                      WidthCase{"\xF0\x9F\x98\x80", 2}, WidthCase{"a\tb", 2}, WidthCase{"\xE2\x80\x8B", 0}));

TEST(LineCount, FinalLineWithoutNewlineCounts) {
    EXPECT_EQ(count_lines(""), 0u);
    EXPECT_EQ(count_lines("\n"), 1u);
    EXPECT_EQ(count_lines("a"), 1u);
    EXPECT_EQ(count_lines("a\nb\n"), 2u);
    EXPECT_EQ(count_lines("a\nb"), 2u);
    EXPECT_EQ(count_lines("a\n\n"), 2u);
    EXPECT_EQ(count_lines("a\r\nb"), 2u);
}

TEST(LineIndex, OffsetsToLineAndByteColumn) {
    const std::string_view text = "ab\n\xC3\xA9x\n\nlast";
    const LineIndex index(text);
    EXPECT_EQ(index.line_count(), 4u);
    struct Expect {
        std::size_t offset, line, column;
    };
    for (const auto& e : {Expect{0, 1, 1}, Expect{2, 1, 3}, Expect{3, 2, 1}, Expect{5, 2, 3}, Expect{7, 3, 1},
                          Expect{8, 4, 1}, Expect{11, 4, 4}, Expect{12, 4, 5}, Expect{500, 4, 5}}) {
        const auto position = index.position(e.offset);
        EXPECT_EQ(position.line, e.line) << "offset " << e.offset;
        EXPECT_EQ(position.column, e.column) << "offset " << e.offset;
    }
    EXPECT_EQ(index.line_start(1), 0u);
    EXPECT_EQ(index.line_start(2), 3u);
    EXPECT_EQ(index.line_start(4), 8u);
    // A line number past the last one gives the end of the text.
    EXPECT_EQ(index.line_start(9), text.size());
}

TEST(LineIndex, EmptyText) {
    const LineIndex index("");
    EXPECT_EQ(index.line_count(), 0u);
    EXPECT_EQ(index.position(0).line, 1u);
    EXPECT_EQ(index.position(0).column, 1u);
}

}  // namespace
}  // namespace corv::text
