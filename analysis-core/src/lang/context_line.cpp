/*
 * Bounds stored context by bytes without splitting a UTF-8 character: line_context finds one
 * line's span and bounded_context trims and cuts it.
 */
#include "lang/context_line.h"

#include "common/text/unicode.h"

namespace corv::lang {

namespace {

bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::string bounded_context(std::string_view text) {
    const std::string_view trimmed = text::trim(text);
    if (trimmed.size() <= max_context_bytes) return std::string(trimmed);
    // trimmed[cut] is the first byte left out, so a continuation byte there means the cut splits a
    // character. A three-byte character at offsets 199 to 201 moves cut from 200 to 199.
    std::size_t cut = max_context_bytes;
    while (cut > 0 && is_continuation_byte(trimmed[cut])) --cut;
    std::string kept(text::trim_end(trimmed.substr(0, cut)));
    kept += context_cut_mark;
    return kept;
}

std::string line_context(std::string_view text, const text::LineIndex& lines, std::uint64_t line) {
    if (line == 0 || line > lines.line_count()) return {};
    const std::size_t start = lines.line_start(line);
    // The next line's start is known, so the line's end costs no search.
    std::size_t end = line < lines.line_count() ? lines.line_start(line + 1) - 1 : text.size();
    if (end < start) end = start;
    return bounded_context(text.substr(start, end - start));
}

}  // namespace corv::lang
