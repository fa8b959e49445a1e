/*
 * Recognises Dart declarations from single lines, with no state carried from one line to the next.
 * collect_dart_declarations numbers the lines and skips `//` comments, and declaration tries its
 * rules in a fixed order: type keywords, then const and final, then the function rule. The small
 * helpers cut out a candidate name, and is_dart_identifier decides whether it counts.
 */
#include "lang/dart/dart_declarations.h"

#include <array>
#include <string>
#include <utility>

#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"

namespace corv::lang::dart {

std::optional<std::string_view> dart_decl_name(std::string_view line, std::string_view keyword) {
    if (!line.starts_with(keyword)) return std::nullopt;
    const std::string_view name = text::first_word(line.substr(keyword.size()));
    if (name.empty()) return std::nullopt;
    return name;
}

bool is_dart_identifier(std::string_view text) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    if (text.empty() || !letter(text.front())) return false;
    for (char c : text) {
        if (!letter(c) && !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

bool starts_unindented(std::string_view line) { return text::trim_start(line).size() == line.size(); }

std::optional<std::string_view> dart_var_name(std::string_view text) {
    const std::vector<std::string_view> words = text::split_whitespace(text);
    if (words.size() < 2) return std::nullopt;
    std::size_t assignment = words.size() - 1;
    // The first word ending in "=" wins, so later ones in the value are ignored. `const int kMax =
    // 3;` stops at index 3 and yields kMax.
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (words[i].ends_with('=')) {
            assignment = i;
            break;
        }
    }
    // Index 0 means the first word itself ends in "=", and there is no word before it to read.
    if (assignment == 0) return std::nullopt;
    std::string_view name = words[assignment - 1];
    while (name.ends_with(';')) name.remove_suffix(1);
    while (name.ends_with(',')) name.remove_suffix(1);
    if (!is_dart_identifier(name)) return std::nullopt;
    return name;
}

std::string_view trim_trailing_colons(std::string_view text) {
    while (text.ends_with(':')) text.remove_suffix(1);
    return text;
}

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kTypeKeywords = {{
    {"class ", "class"},
    {"enum ", "enum"},
    {"mixin ", "mixin"},
    {"typedef ", "typedef"},
    {"extension ", "extension"},
}};

// The name and kind one line declares, if any.
std::optional<std::pair<std::string_view, std::string_view>> declaration(std::string_view line) {
    const std::string_view trimmed = text::trim_start(line);
    for (const auto& [keyword, kind] : kTypeKeywords) {
        const std::optional<std::string_view> name = dart_decl_name(trimmed, keyword);
        if (name && is_dart_identifier(*name)) return std::pair{*name, kind};
    }
    // The type keywords above match at any indentation; from here on an indented line is dropped,
    // which keeps class members and local statements out.
    if (!starts_unindented(line)) return std::nullopt;
    if (trimmed.starts_with("const ")) {
        if (auto name = dart_var_name(trimmed)) return std::pair{*name, std::string_view("const")};
        // Stops here even without a name, so that a constructor call in the value is not taken by
        // the function rule below.
        return std::nullopt;
    }
    if (trimmed.starts_with("final ")) {
        if (auto name = dart_var_name(trimmed)) return std::pair{*name, std::string_view("var")};
        return std::nullopt;
    }
    // `int add(int a, int b) {` is cut to `int add`, whose last word, add, becomes the name.
    const std::size_t paren = trimmed.find('(');
    if (paren == std::string_view::npos || text::starts_with_any(trimmed, {"if ", "for ", "while ", "switch ", "class "})) {
        return std::nullopt;
    }
    const std::vector<std::string_view> words = text::split_whitespace(trimmed.substr(0, paren));
    // A line that starts with "(" has no words before it; the empty name then fails the identifier
    // test.
    const std::string_view name = trim_trailing_colons(words.empty() ? std::string_view{} : words.back());
    // Also drops annotations: `@Deprecated('x')` leaves @Deprecated, and "@" is not an identifier
    // character.
    if (!is_dart_identifier(name)) return std::nullopt;
    return std::pair{name, std::string_view("function")};
}

}  // namespace

std::vector<snapshot::ExportSymbol> collect_dart_declarations(const std::vector<std::string_view>& lines) {
    std::vector<snapshot::ExportSymbol> exports;
    std::uint64_t number = 0;
    for (std::string_view line : lines) {
        // Counted before the comment check, so skipped lines still advance the 1-based number.
        ++number;
        if (text::trim_start(line).starts_with("//")) continue;
        if (auto found = declaration(line)) {
            // The found name is a view into the line; copying it lets the export outlive the
            // source text.
            exports.push_back(
                snapshot::ExportSymbol{std::string(found->first), std::string(found->second), "named", number, {}, {}});
        }
    }
    return exports;
}

}  // namespace corv::lang::dart
