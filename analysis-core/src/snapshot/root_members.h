// Which of a snapshot's records belong to one of its recorded roots: the
// split that the rebuild of a scan from a snapshot makes, and that whatever
// counts per root over a loaded snapshot (the health score) must make alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::snapshot {

// A path recorded under `root`: every path is under ".", else the path
// starts with the root's text.
bool recorded_under_root(std::string_view path, std::string_view root);

// The indexes of the files under `root`, in record order; a snapshot of one
// root gives it every file.
std::vector<std::size_t> root_members(const Snapshot& snapshot, const std::string& root);

}  // namespace corv::snapshot
