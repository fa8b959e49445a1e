// Byte offset -> (line, column) lookups over one text, and the line count
// rule used for file records: lines are separated by "\n", a last line without
// terminator counts, a trailing "\n" adds no empty line, empty text has 0.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace corv::text {

struct LinePosition {
    std::size_t line = 1;    // from 1
    std::size_t column = 1;  // from 1, in bytes from the start of the line
};

std::size_t count_lines(std::string_view text);

class LineIndex {
public:
    explicit LineIndex(std::string_view text);

    // Position of the byte at `offset`; an offset past the end is clamped to
    // the end of the text.
    LinePosition position(std::size_t offset) const;
    // 1 + the number of "\n" bytes before `offset`.
    std::size_t line_of(std::size_t offset) const { return position(offset).line; }
    // Byte offset where 1-based `line` starts; the text size past the last line.
    std::size_t line_start(std::size_t line) const;
    // Same rule as `count_lines`.
    std::size_t line_count() const { return line_count_; }

private:
    std::vector<std::size_t> starts_;  // offset of each line start
    std::size_t size_ = 0;
    std::size_t line_count_ = 0;
};

}  // namespace corv::text
