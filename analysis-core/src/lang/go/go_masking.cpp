#include "lang/go/go_masking.h"

namespace corv::lang::go {

namespace {

// Blanks `text[from, to)` of `out`, line feeds kept.
void blank(std::string& out, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < out.size(); ++i) {
        if (out[i] != '\n') out[i] = ' ';
    }
}

// The end of a quoted literal opened at `open`: after its closing quote, or
// at the line feed or text end that leaves it unclosed.
std::size_t quoted_end(std::string_view text, std::size_t open) {
    const char quote = text[open];
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == quote) {
            return i + 1;
        } else if (text[i] == '\n') {
            return i;
        }
    }
    return text.size();
}

std::size_t until(std::string_view text, std::size_t from, std::string_view end) {
    const std::size_t found = text.find(end, from);
    return found == std::string_view::npos ? text.size() : found + end.size();
}

}  // namespace

std::string mask_go_comments_and_literals(std::string_view text) {
    std::string out(text);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        std::size_t end = i;
        if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            end = text.find('\n', i);
            if (end == std::string_view::npos) end = text.size();
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            end = until(text, i + 2, "*/");
        } else if (c == '`') {
            end = until(text, i + 1, "`");
        } else if (c == '"' || c == '\'') {
            end = quoted_end(text, i);
        } else {
            ++i;
            continue;
        }
        blank(out, i, end);
        i = end;
    }
    return out;
}

}  // namespace corv::lang::go
