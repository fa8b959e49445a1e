/*
 * Resolves a language name or a file path to an entry of the extractor table, or to null when none
 * fits.
 */
#include "language-server/src/documents/live_languages.h"

#include <array>
#include <utility>

#include "common/paths/paths.h"

namespace corv::lsp::documents {

const syntax::ExtractorLanguage* extractor_for_name(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> aliases{{
        {"node", "javascript"},
        {"jsx", "javascript"},
        {"js", "javascript"},
        {"ts", "typescript"},
    }};
    for (const auto& [alias, language] : aliases) {
        // No replacement is itself an alias, so at most one row applies: "jsx" becomes
        // "javascript" and passes the remaining rows unchanged.
        if (name == alias) name = language;
    }
    for (const syntax::ExtractorLanguage* language : syntax::extractor_languages()) {
        if (language->name == name) return language;
    }
    return nullptr;
}

const syntax::ExtractorLanguage* extractor_for_path(std::string_view path) {
    const auto name = paths::file_name(path);
    if (!name) return nullptr;
    return syntax::language_for_path(*name);
}

}  // namespace corv::lsp::documents
