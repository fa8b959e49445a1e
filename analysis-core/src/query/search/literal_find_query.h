// A literal find over a snapshot: the current texts of its files read under
// the roots they were recorded against, every exact occurrence of the query,
// the page asked for (`group_occurrences_by_file`, one paging rule for every
// front end) and, when asked, the near-miss names as fuzzy suggestions.
// Files recorded without analysis are passed over and listed. Renders
// nothing.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "query/search/occurrence_records.h"
#include "query/search/search_records.h"
#include "snapshot/snapshot.h"

namespace corv::query::search {

struct LiteralFindRequest {
    std::string query;                  // used as given (the caller trims)
    bool whole_token = false;
    std::optional<std::string> file{};  // only this file (a path or a path's tail)
    OccurrenceOptions paging{};
    bool with_suggestions = true;
};

struct LiteralFindAnswer {
    OccurrenceReport report;
    std::vector<SemanticMatch> suggestions;  // empty unless asked for
    std::vector<std::string> unanalysed;     // files passed over unread: over the size cap or binary
};

// `roots` are the snapshot's recorded roots (`snapshot::recorded_roots`).
LiteralFindAnswer run_literal_find_query(const snapshot::Snapshot& snapshot,
                                         const std::vector<std::filesystem::path>& roots,
                                         const LiteralFindRequest& request);

}  // namespace corv::query::search
