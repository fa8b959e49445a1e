/*
 * Finds the words that declare an export by searching the lines recorded for its file, and builds
 * a phrase from the recorded kind and name when no line fits. The first fitting match wins.
 */
#include "findings/query_answers/declaration_text.h"

#include <optional>
#include <string_view>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

bool is_word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

// Where the first whole-word occurrence of `word` in `text` ends.
std::optional<std::size_t> end_of_word(std::string_view text, std::string_view word) {
    if (word.empty()) return std::nullopt;
    // A rejected hit resumes one character on: for "use" in "export const useThing = use",
    // position 13 fails because "T" follows, and position 24 is taken.
    for (std::size_t at = text.find(word); at != std::string_view::npos; at = text.find(word, at + 1)) {
        const std::size_t end = at + word.size();
        if ((at == 0 || !is_word_char(text[at - 1])) && (end == text.size() || !is_word_char(text[end]))) return end;
    }
    return std::nullopt;
}

}  // namespace

std::string export_declaration_text(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol) {
    for (const snapshot::SymbolMatch& match : file.matches) {
        if (match.line != symbol.line) continue;
        const std::string_view context = text::trim(match.context);
        // The trailing space keeps out words such as "exports".
        if (!context.starts_with("export ")) continue;
        if (const std::optional<std::size_t> end = end_of_word(context, symbol.name)) {
            return std::string(context.substr(0, *end));
        }
    }
    return "export " + symbol.kind + " " + symbol.name;
}

}  // namespace corv::analyzer::findings
