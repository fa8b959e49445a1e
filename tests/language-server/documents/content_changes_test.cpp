// Editor positions to byte offsets, and content changes applied in order.
#include <gtest/gtest.h>

#include <optional>

#include "language-server/src/documents/content_changes.h"

namespace corv::lsp::documents {
namespace {

// A position counts zero-based lines and UTF-16 units, while byte and point.column count bytes. In
// "a😀b", character 3 follows one unit for the letter and two for the emoji, which is byte 1 + 4 =
// 5.
struct PositionCase {
    const char* name;
    std::string_view text;
    EditorPosition position;
    std::optional<std::uint32_t> byte;  // none: cannot be converted
    // Stays at its default in rows without a byte, where the test returns before comparing it.
    TSPoint point = {};
};

// The rows fix the edge rules. A position between the emoji's two units moves forward past it. A
// character beyond a line's end stops before the newline, or before the CR of a CRLF. The empty
// line after a final newline accepts character 0 alone. One line past an unterminated last line,
// character 0 means the end of the text, with the point still on the last real line.
class PositionConversion : public ::testing::TestWithParam<PositionCase> {};

TEST_P(PositionConversion, GivesTheByteOffset) {
    const PositionCase& row = GetParam();
    const auto offset = offset_of_position(row.text, row.position);
    // Fatal, so that past the early return below both optionals hold a value and can be
    // dereferenced.
    ASSERT_EQ(offset.has_value(), row.byte.has_value());
    if (!offset) return;
    EXPECT_EQ(offset->byte, *row.byte);
    EXPECT_EQ(offset->point.row, row.point.row);
    EXPECT_EQ(offset->point.column, row.point.column);
}

// "a😀b": the emoji is 4 bytes and 2 UTF-16 units.
INSTANTIATE_TEST_SUITE_P(Rows, PositionConversion,
                         ::testing::Values(
                             PositionCase{"before_the_emoji", "a\xF0\x9F\x98\x80" "b", {0, 1}, 1, {0, 1}},
                             PositionCase{"between_its_units", "a\xF0\x9F\x98\x80" "b", {0, 2}, 5, {0, 5}},
                             PositionCase{"after_it", "a\xF0\x9F\x98\x80" "b", {0, 3}, 5, {0, 5}},
                             PositionCase{"line_end", "a\xF0\x9F\x98\x80" "b", {0, 4}, 6, {0, 6}},
                             PositionCase{"past_the_line_end", "ab\ncd\n", {0, 9}, 2, {0, 2}},
                             PositionCase{"past_the_end_before_crlf", "ab\r\ncd", {0, 9}, 2, {0, 2}},
                             PositionCase{"second_crlf_line", "ab\r\ncd\r\n", {1, 1}, 5, {1, 1}},
                             PositionCase{"line_after_final_newline", "abc\n", {1, 0}, 4, {1, 0}},
                             PositionCase{"character_on_it", "abc\n", {1, 1}, std::nullopt},
                             PositionCase{"past_the_last_line", "abc\n", {2, 0}, std::nullopt},
                             PositionCase{"empty_text_origin", "", {0, 0}, 0, {0, 0}},
                             PositionCase{"empty_text_character", "", {0, 1}, std::nullopt},
                             PositionCase{"after_unterminated_last_line", "abc", {1, 0}, 3, {0, 3}},
                             PositionCase{"two_past_unterminated", "abc", {2, 0}, std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

ContentChange ranged(EditorPosition start, EditorPosition end, std::string text) {
    return {EditorRange{start, end}, std::move(text)};
}
// A change without a range replaces the whole text.
ContentChange whole(std::string text) { return {std::nullopt, std::move(text)}; }

struct ChangeCase {
    const char* name;
    std::string text;
    std::vector<ContentChange> changes;
    std::optional<std::string> result;  // none: rejected
    // Compared for rejected rows alone, as all_ranged is for accepted ones. Messages number
    // changes from 1 but print positions zero-based.
    std::string reason = {};
    // False as soon as a whole-text change is in the list, even if ranged changes follow it.
    bool all_ranged = true;
};

class ChangeApplication : public ::testing::TestWithParam<ChangeCase> {};

// Each range refers to the text left by the change before it. In second_sees_the_first, inserting
// "x\n" gives "x\nabc\n", so 1:1 to 1:2 is the "b" and the result is "x\naZc\n". One bad change
// rejects the entire list, even when an earlier one could be applied.
TEST_P(ChangeApplication, AppliesInOrder) {
    const ChangeCase& row = GetParam();
    auto outcome = apply_content_changes(row.text, row.changes);
    if (!row.result) {
        ASSERT_TRUE(std::holds_alternative<ChangeRejected>(outcome));
        EXPECT_EQ(std::get<ChangeRejected>(outcome).reason, row.reason);
        return;
    }
    // The streamed std::get runs only if the assertion fails. On success it would throw, since the
    // variant then holds AppliedChanges.
    ASSERT_TRUE(std::holds_alternative<AppliedChanges>(outcome)) << std::get<ChangeRejected>(outcome).reason;
    const auto& applied = std::get<AppliedChanges>(outcome);
    EXPECT_EQ(applied.text, *row.result);
    EXPECT_EQ(applied.all_ranged, row.all_ranged);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ChangeApplication,
    ::testing::Values(
        ChangeCase{"ranged", "let a = 1;\n", {ranged({0, 4}, {0, 5}, "bb")}, "let bb = 1;\n"},
        ChangeCase{"second_sees_the_first",
                   "abc\n",
                   {ranged({0, 0}, {0, 0}, "x\n"), ranged({1, 1}, {1, 2}, "Z")},
                   "x\naZc\n"},
        ChangeCase{"whole_then_ranged",
                   "old text",
                   {whole("function a() {}\n"), ranged({0, 0}, {0, 0}, "function b() {}\n")},
                   "function b() {}\nfunction a() {}\n",
                   {},
                   false},
        ChangeCase{"unconvertible", "abc\n", {ranged({0, 0}, {0, 1}, "x"), ranged({3, 0}, {3, 0}, "y")}, std::nullopt,
                   "change 2: start 3:0 lies outside the text"},
        ChangeCase{"end_before_start", "abcdef", {ranged({0, 4}, {0, 2}, "x")}, std::nullopt,
                   "change 1: end 0:2 lies before start 0:4"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChangeEdits, DescribeTheReplacedBytesAndPoints) {
    const ContentChange change = ranged({1, 2}, {1, 4}, "xy\nzzz");
    auto outcome = apply_content_changes("ab\ncdefg\n", std::span(&change, 1));
    const auto& edit = std::get<AppliedChanges>(outcome).edits.at(0);
    EXPECT_EQ(edit.start_byte, 5u);
    EXPECT_EQ(edit.old_end_byte, 7u);
    EXPECT_EQ(edit.new_end_byte, 11u);
    EXPECT_EQ(edit.start_point.row, 1u);
    EXPECT_EQ(edit.start_point.column, 2u);
    EXPECT_EQ(edit.old_end_point.column, 4u);
    EXPECT_EQ(edit.new_end_point.row, 2u);
    EXPECT_EQ(edit.new_end_point.column, 3u);
}

}  // namespace
}  // namespace corv::lsp::documents
