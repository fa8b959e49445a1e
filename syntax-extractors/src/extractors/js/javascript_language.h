// The JavaScript grammar of the tree-sitter query path (js, cjs, mjs, jsx).
#pragma once

#include "syntax-extractors/src/extractor_language.h"

namespace corv::syntax {

// Export statements of JavaScript: as the TypeScript query without interface,
// type alias and enum patterns, and with class names as plain identifiers.
extern const std::string_view JS_EXPORTS_QUERY;

const ExtractorLanguage& javascript_language();

}  // namespace corv::syntax
