// The languages open documents are parsed in, found by name or by path.
#pragma once

#include <string_view>

#include "syntax-extractors/src/extractor_language.h"

namespace corv::lsp::documents {

// "node", "jsx" and "js" name javascript and "ts" typescript; then the
// language of that name, or null.
const syntax::ExtractorLanguage* extractor_for_name(std::string_view name);

// The language serving the extension of the path's file name (ASCII
// lower-cased), or null: a name without extension, a name whose only "." is
// its first character, "..", an extension no grammar serves.
const syntax::ExtractorLanguage* extractor_for_path(std::string_view path);

}  // namespace corv::lsp::documents
