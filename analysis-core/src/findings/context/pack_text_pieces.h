// Small exact pieces the context pack's builders and Markdown renderers
// share: the fixture-path test, the short id of a memory chunk, line counts
// and the caps of long sections and lists with their notes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer::findings {

// Test fixtures ("tests/fixtures/", "__snapshots__/", a "fixtures/" or
// "mocks/" start, ...); backslashes count as "/", case-sensitive.
bool is_fixture_path(std::string_view path);

// "chunk:none" for an empty text, else "chunk:" and the first eight hex
// digits of the text's SHA-256.
std::string source_chunk_id(std::string_view text);

// Line feeds, plus one when the text does not end with one; 0 when empty.
std::uint64_t line_count(std::string_view text);

struct CutSection {
    std::string text;
    std::uint64_t lines = 0;
};

// A text of at most `max_lines` lines unchanged; a longer one keeps its
// first `max_lines` - 1 lines and ends with the "+ section truncated" note.
CutSection truncate_section_note(std::string_view section, std::uint64_t max_lines);

// At most `limit` (>= 1) lines: a longer list keeps `limit` - 1 lines and a
// "+ N more" note.
std::vector<std::string> cap_lines_with_more_note(std::vector<std::string> lines, std::size_t limit);

// Every line followed by one line feed.
std::string lines_with_newlines(const std::vector<std::string>& lines);

// The text after the last "::"; the whole name without one.
std::string_view last_path_segment(std::string_view name);

}  // namespace corv::analyzer::findings
