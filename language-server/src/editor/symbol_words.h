// The words an action or lens may be offered for: a symbol's name, never
// empty and never a word of the languages' own.
#pragma once

#include <string_view>

namespace corv::lsp::editor {

// Whether `word` is one of the languages' keywords (`import`, `from`, ...).
bool is_keyword(std::string_view word);

inline bool names_a_symbol(std::string_view word) { return !word.empty() && !is_keyword(word); }

}  // namespace corv::lsp::editor
