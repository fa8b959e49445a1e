// The pieces of a text between the occurrences of one separator byte, empty
// pieces kept ("a::b" gives "a", "", "b"; "" gives one empty piece): the
// split that paths, allow-lists, filters and query strings here need.
#pragma once

#include <string_view>
#include <vector>

namespace corv::mcp {

inline std::vector<std::string_view> split_on(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(start));
            return pieces;
        }
        pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace corv::mcp
