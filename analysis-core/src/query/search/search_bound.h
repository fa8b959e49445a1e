// The bounds of one name search, the same for `corv find` and the servers'
// find tools: the search stops at its time budget, and its answer keeps at
// most a number of entries per list and 1 MiB of text, saying when it was
// cut and how many entries there were.
#pragma once

#include <chrono>
#include <cstddef>
#include <limits>
#include <string>

#include "query/search/search_records.h"

namespace corv::query::search {

inline constexpr std::size_t search_text_limit = std::size_t{1} << 20;  // 1 MiB
inline constexpr std::chrono::seconds search_budget{5};

// What a search past its budget answers instead of its results.
std::string budget_exceeded_message(std::string_view pattern);

// How many entries an answer lists: symbol hits and parameter matches
// (each list), and the side lists (similar names, silencers, cross matches
// and each one's terms).
struct SearchLimits {
    std::size_t matches = std::numeric_limits<std::size_t>::max();
    std::size_t side_lists = std::numeric_limits<std::size_t>::max();
};

// Cuts the lists of `results` to `limits` and drops the entries past 1 MiB
// of answer (their texts and what the JSON forms add around each). When
// anything was cut, `truncated` is set and `total` counts the entries the
// lists held before.
void bound_search_results(SymbolSearchResults& results, const SearchLimits& limits = {});

}  // namespace corv::query::search
