// The answer of a literal find: the literal hits (an OccurrenceReport after
// paging) as the primary result and near-miss names as clearly separate
// fuzzy suggestions, in text or as one JSON document; and the answer of
// `corv occurrences`, the hits alone. Returns text; the caller writes it.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "query/search/occurrence_records.h"
#include "query/search/search_records.h"

namespace corv::query::search {

// The similar names worth showing next to literal hits: score 0.7 or more,
// in the matcher's order.
std::vector<SemanticMatch> fuzzy_suggestions(std::vector<SemanticMatch> similar);

// {"fuzzy_suggestions", "literal_matches", "mode": "literal", "query"}; the
// outer query is the text as typed. Fails only when the report cannot be
// turned into a value.
Result<nlohmann::json> literal_find_to_json(std::string_view typed_query, const OccurrenceReport& report,
                                            const std::vector<SemanticMatch>& suggestions);

std::string render_literal_find_text(const OccurrenceReport& report, const std::vector<SemanticMatch>& suggestions);

// `corv occurrences`: the literal hits alone, under their own header.
std::string render_occurrences_text(const OccurrenceReport& report);
// The report by its own description (member order kept), pretty, with a
// line feed after it; fails only on text that is not UTF-8.
Result<std::string> occurrences_to_json(const OccurrenceReport& report);

}  // namespace corv::query::search
