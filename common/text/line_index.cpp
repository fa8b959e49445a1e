/*
 * Records where each line starts in one pass, then answers offset lookups by binary search without
 * keeping the text.
 */
#include "common/text/line_index.h"

#include <algorithm>

namespace corv::text {

std::size_t count_lines(std::string_view text) {
    if (text.empty()) return 0;
    const auto newlines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    return text.back() == '\n' ? newlines : newlines + 1;
}

LineIndex::LineIndex(std::string_view text) : size_(text.size()), line_count_(count_lines(text)) {
    // The first entry is 0 even for empty text, so `position` always finds a line.
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') starts_.push_back(i + 1);
    }
}

LinePosition LineIndex::position(std::size_t offset) const {
    offset = std::min(offset, size_);
    // The last line start at or before `offset`.
    const auto next = std::upper_bound(starts_.begin(), starts_.end(), offset);
    const auto line = static_cast<std::size_t>(next - starts_.begin());
    return LinePosition{line, offset - starts_[line - 1] + 1};
}

std::size_t LineIndex::line_start(std::size_t line) const {
    if (line == 0) return 0;
    return line <= starts_.size() ? starts_[line - 1] : size_;
}

}  // namespace corv::text
