/*
 * Collects the words of the code parts that are neither in the fixed word list nor declared in the
 * same file. Each word found becomes a usage with its line number and the line's context, up to a
 * cap. A scan that reaches the last line then sorts the usages and merges repeats within a line.
 */
#include "lang/swift/swift_usages.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "common/regex/regex.h"
#include "common/text/unicode.h"
#include "lang/context_line.h"

namespace corv::lang::swift {
namespace {

// The views point at string literals, which live as long as the program, and the set is built once
// on first use.
const std::unordered_set<std::string_view>& swift_words() {
    static const std::unordered_set<std::string_view> words{
        "if",        "in",          "do",          "var",        "let",       "for",       "try",      "nil",
        "Int",       "Set",         "enum",        "func",       "open",      "lazy",      "weak",     "else",
        "case",      "true",        "self",        "init",       "Bool",      "class",     "final",    "guard",
        "while",     "catch",       "throw",       "break",      "defer",     "false",     "super",    "Float",
        "Array",     "import",      "struct",      "public",     "static",    "switch",    "repeat",   "throws",
        "return",    "deinit",      "String",      "Double",     "private",   "unowned",   "default",  "protocol",
        "internal",  "override",    "mutating",    "rethrows",   "continue",  "Optional",  "extension", "subscript",
        "typealias", "Dictionary",  "fileprivate", "nonmutating", "fallthrough", "associatedtype"};
    return words;
}

}  // namespace

std::vector<snapshot::SymbolUsage> collect_swift_usages(const std::vector<std::string_view>& code_parts,
                                                        const std::vector<snapshot::ExportSymbol>& declarations) {
    // Group 1 spans the whole match (the boundaries are empty), so the match
    // text is the word.
    const regex::Regex& word_pattern = CORV_STATIC_REGEX(R"(\b([A-Z][A-Za-z0-9_]*|[a-z][A-Za-z0-9_]*)\b)");
    // Holds views into the names of `declarations`, which must stay unchanged while the scan runs.
    std::unordered_set<std::string_view> declared;
    for (const snapshot::ExportSymbol& symbol : declarations) declared.insert(symbol.name);

    std::vector<snapshot::SymbolUsage> usages;
    std::uint64_t number = 0;
    for (std::string_view code : code_parts) {
        ++number;
        if (text::trim(code).empty()) continue;
        // Built once per line and copied into each usage found on it.
        const std::string context = bounded_context(code);
        // A word that starts with "_" gives no match: "_" is itself a word character, so no
        // boundary stands before the letter after it.
        for (const regex::Match& match : word_pattern.find_all(code)) {
            if (swift_words().contains(match.text) || declared.contains(match.text)) continue;
            // Tested before the push, so the list never exceeds the cap; repeats on one line count
            // towards it.
            if (usages.size() >= swift_usage_cap) return usages;
            usages.push_back(snapshot::SymbolUsage{std::string(match.text), number, context});
        }
    }
    std::stable_sort(usages.begin(), usages.end(), [](const snapshot::SymbolUsage& a, const snapshot::SymbolUsage& b) {
        return a.name != b.name ? a.name < b.name : a.line < b.line;
    });
    usages.erase(std::unique(usages.begin(), usages.end(),
                             [](const snapshot::SymbolUsage& a, const snapshot::SymbolUsage& b) {
                                 // The context is not compared: entries with the same line number
                                 // carry the same one.
                                 return a.name == b.name && a.line == b.line;
                             }),
                 usages.end());
    return usages;
}

}  // namespace corv::lang::swift
