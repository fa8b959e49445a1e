// The literal occurrence scan: every place where a query text occurs in the
// current texts of a snapshot's files, respecting identifier boundaries for
// identifier-like queries, each hit given a coarse kind (definition,
// mutation, comment, string, style-sheet class, ...) from its line alone.
// Pure: the texts come from the caller; paging is `group_occurrences_by_file`.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "query/search/occurrence_records.h"

namespace corv::query::search {

// Trimmed, "\" turned into "/", every leading "./" removed.
std::string normalize_scope_path(std::string_view path);

// Every character is an ASCII letter, digit or "_" (or "-" with
// `whole_token`).
bool is_identifier_query(std::string_view query, bool whole_token);

// The kind of one hit at byte `start` of `line` (the query occupies
// `length` bytes), in a file with this path.
OccurrenceKind classify_occurrence(std::string_view path, std::string_view line, std::size_t start,
                                   std::size_t length, std::string_view query);

// `files` are (stored path, bytes); `query` is already trimmed (an empty one
// finds nothing). With a scope, only the files whose normalised path equals
// the normalised scope or ends with "/" and it are scanned. Hits come sorted
// by path, line and column. Files are scanned on the worker pool.
OccurrenceReport scan_literal_occurrences(const std::vector<std::pair<std::string, std::string>>& files,
                                          std::string_view query, bool whole_token,
                                          const std::optional<std::string>& scope);

}  // namespace corv::query::search
