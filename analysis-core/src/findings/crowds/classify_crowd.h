// Builds one crowd: the files whose path or export names match a pattern,
// each with its importer count and its import similarity to the others, the
// issues of the group (usage asymmetry, export overlap, name collision), a
// score from 0 to 10 and a guessed role. Pure: no input or output, nothing
// kept between calls, never fails. Detecting which patterns to try is
// detect_crowds.h; printing is crowd_printer.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/crowds/crowd.h"
#include "findings/crowds/crowd_pattern.h"
#include "snapshot/file_analysis.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The paths of the files whose path, or failing that one of whose export
// names, the pattern matches; in file order.
std::vector<std::string> find_crowd_members(const std::vector<snapshot::FileAnalysis>& files,
                                            const CrowdPattern& pattern);

// Without edges, a member's importers are the import entries whose source is
// its path word for word; with edges (even none), its direct importers.
Crowd classify_crowd(const std::vector<snapshot::FileAnalysis>& files, const CrowdPattern& pattern,
                     const std::vector<snapshot::GraphEdge>* edges);
Crowd classify_crowd(const std::vector<snapshot::FileAnalysis>& files, std::string_view pattern,
                     const std::vector<snapshot::GraphEdge>* edges);
// The files `find_crowd_members` finds, with the index of each one's record.
struct CrowdMatches {
    std::vector<std::string> paths;
    std::vector<std::size_t> records;
};
CrowdMatches match_crowd_members(const std::vector<snapshot::FileAnalysis>& files, const CrowdPattern& pattern);

// The crowd of `matches` given each member's importer count, in the same
// order: for callers that count the members of several crowds at once.
Crowd build_crowd(const std::vector<snapshot::FileAnalysis>& files, const CrowdPattern& pattern,
                  const CrowdMatches& matches, const std::vector<std::uint64_t>& importer_counts);

}  // namespace corv::analyzer::findings
