// Editor positions (zero-based line, UTF-16 code units) turned into byte
// offsets, and the content changes of one didChange applied in order to a
// text, with the tree edits that let the previous parse be reused.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <tree_sitter/api.h>

namespace corv::lsp::documents {

struct EditorPosition {
    std::uint32_t line = 0;
    std::uint32_t character = 0;
};

struct TextOffset {
    std::uint32_t byte = 0;
    TSPoint point{};  // row and byte column
};

// The offset of `position` in `text`; none when it lies outside the text.
// A character past its line's end gives the end of the line's content
// (before "\r\n" or "\n"); a character between the two units of a character
// above U+FFFF gives the byte after it; the line after the last with
// character 0 gives the end of the text.
std::optional<TextOffset> offset_of_position(std::string_view text, EditorPosition position);

struct EditorRange {
    EditorPosition start;
    EditorPosition end;
};

struct ContentChange {
    std::optional<EditorRange> range;  // none: the whole text
    std::string text;
};

struct AppliedChanges {
    std::string text;
    // One per ranged change, in order; meaningful only when every change had
    // a range.
    std::vector<TSInputEdit> edits;
    bool all_ranged = true;
};

// Why a change could not be applied, for the log.
struct ChangeRejected {
    std::string reason;
};

// The changes applied in order, each ranged one to the text the changes
// before it left. A position outside the text, or an end before its start,
// rejects the whole list.
std::variant<AppliedChanges, ChangeRejected> apply_content_changes(std::string text,
                                                                   std::span<const ContentChange> changes);

}  // namespace corv::lsp::documents
