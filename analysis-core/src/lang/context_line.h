// The context text that local-symbol and usage records keep beside a name:
// the trimmed source line (or expression) it was found on, bounded in length
// so that a record's size stays linear in its file's size even when one line
// holds a whole minified program. Every analyser that stores a context goes
// through here; it does not decide which line a record belongs to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/text/line_index.h"

namespace corv::lang {

// The most bytes of source text a context keeps; a longer one is cut at the
// last character boundary within it and ends with `context_cut_mark`.
inline constexpr std::size_t max_context_bytes = 200;
inline constexpr std::string_view context_cut_mark = "\u2026";

// `text` trimmed of white space and bounded as above.
std::string bounded_context(std::string_view text);

// The bounded context of the 1-based `line` of `text`; empty past the end.
std::string line_context(std::string_view text, const text::LineIndex& lines, std::uint64_t line);

}  // namespace corv::lang
