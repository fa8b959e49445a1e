/*
 * Turns editor positions into byte offsets and replays a list of content changes on a text. Each
 * ranged change has its two positions resolved against the text as the changes before it left it,
 * is checked, and is then spliced in and recorded as a tree edit. The first change that fails a
 * check ends the run, and the partly changed copy is dropped with it.
 */
#include "language-server/src/documents/content_changes.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>

namespace corv::lsp::documents {

namespace {

// Bytes of the UTF-8 sequence its lead byte opens (1 for a stray byte).
std::size_t sequence_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

std::string describe(EditorPosition position) { return fmt::format("{}:{}", position.line, position.character); }

// The point where inserted text ends. Without a newline the column moves on from the start; with
// one it restarts after the last newline, so "ab\nxyz" inserted at row 4, column 7 ends at row 5,
// column 3.
TSPoint point_after(TSPoint start, std::string_view inserted) {
    const auto newlines = static_cast<std::uint32_t>(std::count(inserted.begin(), inserted.end(), '\n'));
    if (newlines == 0) return {start.row, start.column + static_cast<std::uint32_t>(inserted.size())};
    return {start.row + newlines, static_cast<std::uint32_t>(inserted.size() - inserted.rfind('\n') - 1)};
}

}  // namespace

std::optional<TextOffset> offset_of_position(std::string_view text, EditorPosition position) {
    std::size_t line_start = 0;
    for (std::uint32_t row = 0; row < position.line; ++row) {
        const std::size_t newline = text.find('\n', line_start);
        if (newline == std::string_view::npos) {
            // The line after a last line without "\n": only its start exists,
            // at the end of the text (its point is where the text ends).
            if (row + 1 == position.line && position.character == 0 && line_start < text.size()) {
                // For the text "ab", position 1:0 gives byte 2 with the point {0, 2}: the tree has
                // no row 1, so the point stays on the last real row.
                return TextOffset{static_cast<std::uint32_t>(text.size()),
                                  {row, static_cast<std::uint32_t>(text.size() - line_start)}};
            }
            return std::nullopt;
        }
        line_start = newline + 1;
    }
    // Reached for an empty text or just after a final newline. Such a line has no content to clamp
    // to, so any character but 0 is refused here, whereas a longer line pulls it back to its end.
    if (line_start == text.size()) {
        if (position.character != 0) return std::nullopt;
        return TextOffset{static_cast<std::uint32_t>(line_start), {position.line, 0}};
    }
    std::size_t content_end = text.find('\n', line_start);
    if (content_end == std::string_view::npos) {
        content_end = text.size();
    } else if (content_end > line_start && text[content_end - 1] == '\r') {
        --content_end;
    }
    std::size_t offset = line_start;
    std::uint32_t units = 0;
    while (units < position.character && offset < content_end) {
        const std::size_t length = sequence_length(static_cast<unsigned char>(text[offset]));
        // A four-byte sequence is a surrogate pair in UTF-16 and counts twice. In "a😀b", character
        // 3 therefore gives byte 5, just before the "b".
        units += length == 4 ? 2 : 1;
        // The clamp keeps a sequence cut short at the line's end from stepping over the newline.
        offset = std::min(offset + length, content_end);
    }
    return TextOffset{static_cast<std::uint32_t>(offset),
                      {position.line, static_cast<std::uint32_t>(offset - line_start)}};
}

std::variant<AppliedChanges, ChangeRejected> apply_content_changes(std::string text,
                                                                   std::span<const ContentChange> changes) {
    AppliedChanges applied;
    for (std::size_t index = 0; index < changes.size(); ++index) {
        const ContentChange& change = changes[index];
        if (!change.range) {
            text = change.text;
            // Edits recorded before this point no longer lead to the new text, so the flag tells
            // the caller not to reuse a tree with them.
            applied.all_ranged = false;
            continue;
        }
        const auto start = offset_of_position(text, change.range->start);
        if (!start) {
            return ChangeRejected{fmt::format("change {}: start {} lies outside the text", index + 1,
                                              describe(change.range->start))};
        }
        const auto end = offset_of_position(text, change.range->end);
        if (!end) {
            return ChangeRejected{fmt::format("change {}: end {} lies outside the text", index + 1,
                                              describe(change.range->end))};
        }
        if (end->byte < start->byte) {
            return ChangeRejected{fmt::format("change {}: end {} lies before start {}", index + 1,
                                              describe(change.range->end), describe(change.range->start))};
        }
        // Offsets and tree edits hold 32 bits, so the size is checked before the casts below. The
        // subtraction cannot wrap, as the end was just shown not to precede the start.
        if (text.size() - (end->byte - start->byte) + change.text.size() > std::numeric_limits<std::uint32_t>::max()) {
            return ChangeRejected{fmt::format("change {}: the text grows beyond 4 GiB", index + 1)};
        }
        text.replace(start->byte, end->byte - start->byte, change.text);
        // Replacing bytes 2 to 5 with "x" records start 2, old end 5 and new end 3.
        applied.edits.push_back(TSInputEdit{start->byte, end->byte,
                                            start->byte + static_cast<std::uint32_t>(change.text.size()), start->point,
                                            end->point, point_after(start->point, change.text)});
    }
    applied.text = std::move(text);
    return applied;
}

}  // namespace corv::lsp::documents
