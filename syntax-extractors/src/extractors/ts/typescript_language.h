// The TypeScript and TSX grammars of the tree-sitter query path (ts, cts,
// mts; tsx). Both share the TypeScript exports query.
#pragma once

#include "syntax-extractors/src/extractor_language.h"

namespace corv::syntax {

// Export statements of TypeScript: functions, classes, const/let and var
// declarators, interfaces, type aliases, enums, `export default <name>` and
// export clauses.
extern const std::string_view TS_EXPORTS_QUERY;

const ExtractorLanguage& typescript_language();
const ExtractorLanguage& tsx_language();

}  // namespace corv::syntax
