// Parsed snapshots shared by every session of the process: a load whose
// snapshot file (device, inode, size, modification time) is the one another
// session already parsed takes that parse instead of reading it again. Held
// through weak references, so a snapshot no session uses is freed. Also the
// process-wide guard that lets one load or scan of a project run at a time.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "common/error/result.h"
#include "snapshot/snapshot.h"

namespace corv::mcp {

using SharedSnapshot = std::shared_ptr<const snapshot::Snapshot>;

// `load_snapshot` of the root, shared as above.
Result<SharedSnapshot> load_shared_snapshot(const std::filesystem::path& root);

// The mutex that one project's loads and scans hold, for the life of the
// process.
std::mutex& project_flight(const std::filesystem::path& project);

}  // namespace corv::mcp
