// Cross-term matches: for a pattern of several "|"-separated terms, the files
// where at least two different terms occur in exported names, imported
// names, or names and type annotations of exported functions' parameters.
// Reads the records only.
#pragma once

#include <string_view>
#include <vector>

#include "query/search/search_records.h"
#include "snapshot/file_analysis.h"

namespace corv::query::search {

// Files with more occurrences first; equal counts in snapshot order.
std::vector<CrossMatch> find_cross_matches(std::string_view pattern, const std::vector<snapshot::FileAnalysis>& files);

}  // namespace corv::query::search
