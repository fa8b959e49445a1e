/*
 * Decides by a linear search of a fixed table whether a word is reserved, one list serving several
 * languages at once.
 */
#include "language-server/src/editor/symbol_words.h"

#include <algorithm>
#include <iterator>

namespace corv::lsp::editor {

// Only an exact, case-sensitive match counts: `import` is found, `Import` and `imports` are not.
// An empty word is not found either, which is why names_a_symbol tests for it separately.
bool is_keyword(std::string_view word) {
    static constexpr std::string_view kKeywords[] = {
        "as",     "async",  "await", "break",  "case",  "catch",     "class",   "const",    "continue",
        "def",    "delete", "do",   "else",  "enum",      "export",  "extends",  "false",
        "finally", "fn",    "for",   "from",   "func",  "function",  "if",      "impl",     "import",
        "in",     "instanceof", "interface", "let", "mod", "new",    "null",    "package",  "pub",
        "return", "static", "struct", "super", "switch", "this",     "throw",   "true",     "try",
        "type",   "typeof", "undefined", "use", "var",  "void",      "while",   "with",     "yield"};
    return std::find(std::begin(kKeywords), std::end(kKeywords), word) != std::end(kKeywords);
}

}  // namespace corv::lsp::editor
