// Crowds found without a pattern: the name words (ASCII letter runs of more
// than 3 bytes, lower-cased) that occur at least 3 times over all file names
// and export names, most frequent first, and a crowd for each of the first
// 10 that gathers at least 2 members. Pure; callers drop test files before
// calling when they want them left out.
#pragma once

#include <string>
#include <vector>

#include "findings/crowds/crowd.h"
#include "snapshot/file_analysis.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// The frequent words, by count descending, equal counts in byte order.
std::vector<std::string> cluster_by_name_words(const std::vector<snapshot::FileAnalysis>& files);

// `edges` may be null (importer counts then come from import sources).
std::vector<Crowd> detect_crowds(const std::vector<snapshot::FileAnalysis>& files,
                                 const std::vector<snapshot::GraphEdge>* edges);

}  // namespace corv::analyzer::findings
