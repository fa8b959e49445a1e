/*
 * Splits a document into lines once, then answers where a recorded declaration or import stands
 * now. Both lookups try the recorded line first and search the whole text only when it no longer
 * matches. The matching is textual, by words and substrings, with no parsing of the language.
 */
#include "language-server/src/diagnostics/current_lines.h"

#include <algorithm>
#include <array>

namespace corv::lsp::diagnostics {

namespace {

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as part of a word, so "caf"
// is not found as a word in "café".
bool identifier_byte(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           byte >= 0x80;
}

// The words that open a declaration in the languages the snapshot covers.
constexpr std::array<std::string_view, 17> kDeclaring{"export", "exports", "function", "class",  "const", "let",
                                                      "var",    "def",     "type",     "interface", "enum",  "fn",
                                                      "struct", "func",    "trait",    "module",    "val"};

constexpr std::array<std::string_view, 6> kImporting{"import", "from", "require", "export", "use", "mod"};

template <std::size_t N>
bool holds_any_word(std::string_view line, const std::array<std::string_view, N>& words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return holds_word(line, word); });
}

}  // namespace

bool holds_word(std::string_view line, std::string_view word) {
    if (word.empty()) return false;
    // Goes on one byte after a refused match: for "foo" in "foobar foo" the hit at 0 fails on the
    // "b" and the one at 7 is accepted.
    for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1)) {
        const bool open_before = at == 0 || !identifier_byte(line[at - 1]);
        const std::size_t end = at + word.size();
        const bool open_after = end == line.size() || !identifier_byte(line[end]);
        if (open_before && open_after) return true;
    }
    return false;
}

// The lines are views into `text`, which must outlive this object. "a\r\nb\n" gives "a", "b" and a
// last empty line; empty text gives one empty line.
CurrentLines::CurrentLines(std::string_view text) {
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        std::string_view line = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines_.push_back(line);
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

std::optional<std::uint64_t> CurrentLines::declaration(std::string_view name, std::uint64_t recorded) const {
    // The recorded line needs only the name, not a declaring word; a line past the end of the text
    // falls through to the search.
    if (recorded < lines_.size() && holds_word(lines_[recorded], name)) return recorded;
    std::optional<std::uint64_t> nearest;
    const auto distance = [&](std::uint64_t line) { return line > recorded ? line - recorded : recorded - line; };
    for (std::uint64_t line = 0; line < lines_.size(); ++line) {
        if (!holds_word(lines_[line], name) || !holds_any_word(lines_[line], kDeclaring)) continue;
        // The strict comparison keeps the earlier line on a tie: with 10 recorded and candidates 8
        // and 12, the answer is 8.
        if (!nearest || distance(line) < distance(*nearest)) nearest = line;
    }
    return nearest;
}

bool CurrentLines::imports_one_of(std::size_t line, const std::vector<std::string>& specifiers) const {
    const std::string_view text = lines_[line];
    if (!holds_any_word(text, kImporting)) return false;
    return std::any_of(specifiers.begin(), specifiers.end(), [&](const std::string& specifier) {
        // An empty specifier is found in any text, so it would make every importing line match.
        return !specifier.empty() && text.find(specifier) != std::string_view::npos;
    });
}

std::optional<std::uint64_t> CurrentLines::import_of(const std::vector<std::string>& specifiers,
                                                     std::optional<std::uint64_t> recorded) const {
    if (recorded && *recorded < lines_.size() && imports_one_of(*recorded, specifiers)) return recorded;
    for (std::size_t line = 0; line < lines_.size(); ++line) {
        if (imports_one_of(line, specifiers)) return line;
    }
    return std::nullopt;
}

}  // namespace corv::lsp::diagnostics
