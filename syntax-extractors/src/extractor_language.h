// The grammars of the tree-sitter query path: one description per language
// (its grammar, name, extensions and exports query), and the choice of a
// language from a file path.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include <tree_sitter/api.h>

namespace corv::syntax {

struct ExtractorLanguage {
    // A fresh language object; the caller releases it with ts_language_delete.
    const TSLanguage* (*language)();
    std::string_view name;
    // Lower-case file extensions the grammar serves.
    std::span<const std::string_view> extensions;
    // The export-statement query compiled for this grammar.
    std::string_view exports_query;
};

// The languages in lookup order: "javascript", "typescript", "tsx". Their
// extension lists do not overlap.
std::array<const ExtractorLanguage*, 3> extractor_languages();

// The language serving the path's extension (ASCII lower-cased), or null when
// the name has no extension, the extension is not UTF-8, or no grammar serves it.
const ExtractorLanguage* language_for_path(std::string_view file_path);

// Position of a language in extractor_languages().
std::size_t language_index(const ExtractorLanguage& language);

}  // namespace corv::syntax
