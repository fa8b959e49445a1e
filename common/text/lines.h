// Walking a text line by line: the pieces between "\n" bytes, each without
// its "\n" and without one "\r" before it, numbered from 1. A final piece
// without "\n" is a line; a trailing "\n" adds no empty line.
#pragma once

#include <cstddef>
#include <string_view>

namespace corv::text {

// Calls `visit(line, number)` for every line, in order.
template <class Visit>
void for_each_line(std::string_view text, Visit&& visit) {
    std::size_t number = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        visit(line, ++number);
        start = end + 1;
    }
}

}  // namespace corv::text
