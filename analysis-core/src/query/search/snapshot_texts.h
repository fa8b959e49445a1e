// The current texts of a snapshot's files for the text searches, each file
// read under the scanned root it was recorded against, through the
// root-confined reader (nothing outside a root, nothing relative to the
// current directory).
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::query::search {

// (stored path, bytes) in snapshot order; unreadable or refused files are
// left out. Files recorded without analysis (over the size cap or binary,
// snapshot/analysis_bounds.h) are left out unread, their paths added to
// `unanalysed` when given.
std::vector<std::pair<std::string, std::string>> read_search_texts(const std::vector<snapshot::FileAnalysis>& files,
                                                                   const std::vector<std::filesystem::path>& roots,
                                                                   std::vector<std::string>* unanalysed = nullptr);

}  // namespace corv::query::search
