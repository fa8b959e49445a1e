// Symbol search, the engine of `corv find` and of the servers' find tools:
// one query over a snapshot's records gives one SymbolSearchResults (symbol
// hits, parameter matches, similar names, dead-export status, silencers,
// cross-term matches). It prints nothing and keeps nothing between calls.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "findings/dead_exports/dead_exports.h"
#include "query/search/search_bound.h"
#include "query/search/search_records.h"
#include "snapshot/file_analysis.h"

namespace corv::query::search {

// The dead-export index of a snapshot's files, built when a search first
// needs it and kept for the next searches over the same files.
class DeadExportIndex {
public:
    explicit DeadExportIndex(const std::vector<snapshot::FileAnalysis>& files) : files_(files) {}
    const analyzer::findings::DeadExportUsage& usage();

private:
    const std::vector<snapshot::FileAnalysis>& files_;
    std::optional<analyzer::findings::DeadExportUsage> usage_;
};

struct SearchSources {
    // The current texts of the snapshot's files, (stored path, bytes), read
    // through the root-confined reader; the silencer search looks at them.
    const std::vector<std::pair<std::string, std::string>>& texts;
    // The scanned roots the records' paths are relative to (dead-export pass).
    const std::vector<std::filesystem::path>& recorded_roots;
    // Shared by the searches of several terms; each search builds its own
    // index without it.
    DeadExportIndex* dead_index = nullptr;
    // How many entries the answer lists (search_bound.h).
    SearchLimits limits{};
};

// The pattern a query is searched as: "|" queries unchanged; otherwise the
// white-space separated pieces of at least 2 bytes joined with "|" (the
// query unchanged when there is none).
std::string search_pattern(std::string_view query);

// Stops at the search budget (`budget_exceeded` set) and bounds its answer.
SymbolSearchResults search_symbols(std::string_view query, const std::vector<snapshot::FileAnalysis>& files,
                                   const SearchSources& sources);

}  // namespace corv::query::search
