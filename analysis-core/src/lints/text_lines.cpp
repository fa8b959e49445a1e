/*
 * Steps from newline to newline and collects views into the text, which must therefore outlive the
 * result.
 */
#include "lints/text_lines.h"

namespace corv::analyzer::lint {

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    // After a final newline `start` equals the size, so "a\n" gives one line, not an extra empty
    // one.
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string_view line = text.substr(start, end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

}  // namespace corv::analyzer::lint
