/*
 * Matches two anchored patterns against the code parts of a Swift file, one for imports and one
 * for declarations. Both passes count lines themselves and use a set to keep only the first
 * appearance of each key. At most one import and one declaration are taken from a line.
 */
#include "lang/swift/swift_declarations.h"

#include <set>
#include <string>
#include <utility>

#include "common/regex/regex.h"
#include "common/text/unicode.h"

namespace corv::lang::swift {

std::vector<snapshot::ImportEntry> collect_swift_imports(const std::vector<std::string_view>& code_parts) {
    const regex::Regex& import_line = CORV_STATIC_REGEX(
        R"(^\s*(?:@testable\s+)?import\s+(?:class\s+|struct\s+|enum\s+|protocol\s+|func\s+|var\s+|let\s+)?([A-Za-z0-9_.]+))");
    std::vector<snapshot::ImportEntry> imports;
    std::set<std::string, std::less<>> seen;
    std::uint64_t number = 0;
    for (std::string_view code : code_parts) {
        // Counted before any `continue`, so skipped lines still advance the number.
        ++number;
        if (code.find("import") == std::string_view::npos) continue;  // cheap pre-check; the pattern decides
        const std::optional<regex::Captures> match = import_line.captures(code);
        if (!match) continue;
        const std::string_view module = text::trim(match->str(1));
        // emplace both tests and records the module, so a repeated import ends here.
        if (module.empty() || !seen.emplace(module).second) continue;
        snapshot::ImportEntry entry;
        entry.line = number;
        entry.source = std::string(module);
        entry.source_raw = entry.source;
        entry.kind = snapshot::ImportKind::Static;
        entry.resolution = snapshot::ImportResolution::Unknown;
        entry.is_bare = !module.starts_with('.') && !module.starts_with('/');
        imports.push_back(std::move(entry));
    }
    return imports;
}

std::vector<snapshot::ExportSymbol> collect_swift_declarations(const std::vector<std::string_view>& code_parts) {
    // In "class func make()" the modifier group takes "class" and the kind is "func"; in "class
    // Box" no declaration word would follow, so "class" itself becomes the kind.
    const regex::Regex& declaration = CORV_STATIC_REGEX(
        R"(^\s*(?:@objc\s*(?:\([^)]+\)\s*)?)?(?:(?:public|internal|private|fileprivate|open|final|override|static|class|mutating|nonmutating|lazy|weak|unowned)\s+)*(class|struct|enum|protocol|extension|func|var|let)\s+([A-Za-z_][A-Za-z0-9_]*))");
    std::vector<snapshot::ExportSymbol> exports;
    // Keyed by name and word together: "struct Box" and "extension Box" give two exports, two
    // overloads of "func add" one.
    std::set<std::pair<std::string, std::string>> seen;
    std::uint64_t number = 0;
    for (std::string_view code : code_parts) {
        ++number;
        const std::optional<regex::Captures> match = declaration.captures(code);
        if (!match || !match->get(2)) continue;
        std::string word(match->str(1));
        std::string name(match->str(2));
        if (!seen.emplace(name, word).second) continue;
        // The set holds its own copies by now, so both strings can be moved.
        exports.push_back(snapshot::ExportSymbol{std::move(name), std::move(word), "named", number, {}, {}});
    }
    return exports;
}

}  // namespace corv::lang::swift
