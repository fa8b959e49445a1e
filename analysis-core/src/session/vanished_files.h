// Whether a file the snapshot lists is gone from the tree: git reports no
// change for a deleted file it never tracked, and outside git nothing else
// would tell, so a reused snapshot would keep answering with the file.
// Only the folders changed since the snapshot was made are looked into.
#pragma once

#include <filesystem>

#include "snapshot/snapshot.h"

namespace corv::session {

// The files' roots are the snapshot's absolute roots, else `project_root`;
// a file counts as present under any of them.
bool snapshot_files_vanished(const snapshot::Snapshot& snapshot, const std::filesystem::path& project_root);

}  // namespace corv::session
