// The name-similarity matcher: the file paths and exported names of a
// snapshot closest to a query by normalised edit distance, best first. Reads
// the records only; the thresholds of its callers are theirs to apply.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "query/search/search_records.h"
#include "snapshot/file_analysis.h"

namespace corv::query::search {

inline constexpr std::size_t kMaxSimilarSymbols = 20;

// 1 - distance / longer length (in characters); 1 when both are empty.
double similarity_score(std::string_view query, std::string_view text);

// Paths scoring above 0.3 and export names above 0.4, sorted by score (ties
// in snapshot order, a path before its file's exports), neighbours with the
// same symbol and file collapsed, at most 20.
std::vector<SemanticMatch> find_similar_symbols(std::string_view query, const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::query::search
