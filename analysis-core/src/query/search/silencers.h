// The silencer search: places in the current source texts where a lint or
// type-check warning is silenced and the silencer concerns the query (Rust
// lint attributes whose lint names contain it; TypeScript directives,
// ESLint disable comments and Python suppression comments when the query
// names their family). It gets the texts from its caller and reads nothing.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "query/search/search_records.h"

namespace corv::query::search {

// `texts` are (stored path, bytes) in snapshot order; a text that is not
// valid UTF-8 contributes nothing.
std::vector<SuppressionMatch> search_silencers(std::string_view pattern,
                                               const std::vector<std::pair<std::string, std::string>>& texts);

}  // namespace corv::query::search
