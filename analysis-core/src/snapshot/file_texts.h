// The current bytes of the files a snapshot lists, read through the
// root-confined reader: what the text searches look through. Files are read
// on the worker pool; the result keeps snapshot order.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::snapshot {

// The root a stored path is relative to; null leaves the file out.
using RootOfFile = std::function<const std::filesystem::path*(std::string_view stored_path)>;

// As (stored path, bytes), in snapshot order. Files that are gone or
// unreadable are skipped; a stored path that is absolute, has a ".."
// component or leads out of its root (through a link) is refused and skipped
// too.
std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const RootOfFile& root_of);

// Every file under the one `root`.
std::vector<std::pair<std::string, std::string>> read_snapshot_file_texts(const std::vector<FileAnalysis>& files,
                                                                          const std::filesystem::path& root);

}  // namespace corv::snapshot
