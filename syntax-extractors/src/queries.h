// The fixed tree-sitter queries of the query path and their compiled forms:
// one per language and query kind, compiled on first use and kept for the
// life of the process (nine at most), shared read-only by all threads.
#pragma once

#include <string_view>

#include <tree_sitter/api.h>

#include "syntax-extractors/src/extractor_language.h"

namespace corv::syntax {

// Call expressions; captures `call` and `callee`.
extern const std::string_view CALLS_QUERY;
// Import statements; captures `import` and `source`.
extern const std::string_view IMPORTS_QUERY;

enum class QueryKind { calls, exports, imports };

// The query of this kind compiled with the language's grammar. A text that
// does not compile is a bug: std::logic_error.
const TSQuery& compiled_query(const ExtractorLanguage& language, QueryKind kind);

}  // namespace corv::syntax
