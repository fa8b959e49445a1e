// The current bytes of the files a snapshot lists, read through the
// root-confined reader: what the text searches look through.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::snapshot {

// As (stored path, bytes), in snapshot order. Files that are gone or
// unreadable are skipped; a stored path that is absolute, has a ".."
// component or leads out of `root` (through a link) is refused and skipped too.
std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const std::filesystem::path& root);

}  // namespace corv::snapshot
