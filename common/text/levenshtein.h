// Edit distance between two texts, counted over Unicode scalar values: the
// least number of single-character insertions, deletions and substitutions
// that turn one into the other. Case matters; no normalisation is applied.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace corv::text {

// Invalid UTF-8 counts one U+FFFD per maximal subpart, as after lossy decoding.
std::size_t levenshtein_distance(std::string_view a, std::string_view b);

// The distance when it is at most `limit`, else nothing: the table stops at
// the first row whose every entry is above the limit (an entry never falls
// below the least of the row before it).
std::optional<std::size_t> levenshtein_distance_within(std::string_view a, std::string_view b, std::size_t limit);

}  // namespace corv::text
