#include "output/markdown_code.h"

#include <algorithm>

#include "output/visible_text.h"

namespace corv::output {

namespace {

std::size_t longest_backtick_run(std::string_view text) {
    std::size_t longest = 0;
    std::size_t run = 0;
    for (const char c : text) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

}  // namespace

std::string markdown_code_span(std::string_view raw, MarkdownPlace place) {
    // A line break would end a table row, and a blank line the paragraph
    // (leaving the rest of the text to be rendered); control characters are
    // shown as the text outputs show them.
    const std::string shown = visible(raw);
    const std::string_view text = shown;
    const std::string fence(longest_backtick_run(text) + 1, '`');
    // A reader strips one space from each end when both ends have one, so
    // such text keeps its own spaces only behind a padding of its own.
    const bool padded = !text.empty() && (text.front() == '`' || text.back() == '`' ||
                                          (text.front() == ' ' && text.back() == ' ' &&
                                           text.find_first_not_of(' ') != std::string_view::npos));
    std::string out = fence;
    if (padded) out += ' ';
    for (const char c : text) {
        if (c == '|' && place == MarkdownPlace::TableCell) out += '\\';
        out += c;
    }
    if (padded) out += ' ';
    return out + fence;
}

std::string markdown_code_fence(std::string_view body) {
    return std::string(std::max<std::size_t>(3, longest_backtick_run(body) + 1), '`');
}

}  // namespace corv::output
