// The symbol pass that ends a file's analysis: local symbols, symbol usages
// (at most 1500 per file) and uses of exported names, from the semantic
// analysis of the parsed program.
#pragma once

#include <cstddef>
#include <string_view>

#include "common/text/line_index.h"
#include "lang/js/scope_binder.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::js {

inline constexpr std::size_t max_symbol_usages = 1500;

// The kind text of a declaring syntax ("variable", "function", ...).
std::string_view declaration_kind_text(DeclarationKind kind);

void collect_semantic_symbols(snapshot::FileAnalysis& record, const SemanticModel& model, std::string_view parsed_text,
                              const text::LineIndex& lines);

}  // namespace corv::analyzer::js
