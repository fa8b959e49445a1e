// `where-symbol`: where a symbol is declared, from the exports, local symbols
// and impl methods the snapshot records. "Type::method" searches impl methods
// only; names and qualifiers compare exactly.
#pragma once

#include <string_view>
#include <vector>

#include "findings/query_answers/query_result.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// Matches in natural order (file, line, context), each listed once; the
// target is kept trimmed. Never fails.
QueryResult resolve_where_symbol(const std::vector<snapshot::FileAnalysis>& files, std::string_view target);

}  // namespace corv::analyzer::findings
