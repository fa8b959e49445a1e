// The tag map of one keyword: the files whose path mentions it and the
// indexed facts that mention it (exports, file-local symbols, symbol uses,
// import sources, imported names, string literals), with the crowd around
// the keyword and the dead exports that mention it, as text or JSON. The
// crowd and the dead exports are computed by their own findings; this
// collects the rest and renders everything.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "findings/crowds/crowd.h"
#include "findings/dead_exports/dead_export.h"
#include "findings/tagmap/keyword_match.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// The files whose path matches, in order.
std::vector<const snapshot::FileAnalysis*> files_matching_keyword(const std::vector<snapshot::FileAnalysis>& files,
                                                                  const Keyword& keyword);

// Per file in order: its matching exports, local symbols, symbol uses,
// imports (an import's "import-source" fact, then the "import-symbol" facts
// of its matching names) and string literals, each one JSON object with
// `kind` and `file`. With a limit the walk ends after the candidate (matched
// or not) that brings the facts to the limit: a limit of 0 keeps the first
// candidate when it matches.
std::vector<nlohmann::json> facts_matching_keyword(const std::vector<snapshot::FileAnalysis>& files,
                                                   const Keyword& keyword,
                                                   std::optional<std::uint64_t> limit = std::nullopt);

struct TagmapReport {
    std::string keyword;  // as typed
    std::vector<const snapshot::FileAnalysis*> files;
    std::vector<nlohmann::json> facts;
    Crowd crowd;
    std::vector<DeadExport> dead_exports;
    std::optional<std::uint64_t> limit;  // most items listed per section
};

std::string render_tagmap_text(const TagmapReport& report);

// Counts are never limited, only the listed items.
nlohmann::json tagmap_to_json(const TagmapReport& report);

}  // namespace corv::analyzer::findings
