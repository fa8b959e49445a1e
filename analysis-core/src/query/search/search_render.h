// The answers of one name search as text: the JSON object of a result with
// its section filters, the pretty JSON and JSON Lines answers, and the human
// layout (plain, or cross-match first when several query terms meet in a
// file). Returns text; the caller writes it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "output/output_format.h"
#include "query/search/search_records.h"

namespace corv::query::search {

// `symbol_only` keeps query, symbol_matches, param_matches; else
// `dead_only` query, dead_status; else `semantic_only` query,
// semantic_matches; else all seven keys.
nlohmann::json search_result_to_json(const SymbolSearchResults& result, const SectionFilters& filters);

// The whole answer of one result in the chosen form, final line break
// included. `color` applies to the text form only.
std::string render_search_result(const SymbolSearchResults& result, output::OutputFormat format,
                                 const SectionFilters& filters, bool color);

}  // namespace corv::query::search
