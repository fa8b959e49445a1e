// The server object of one MCP session: its snapshot cache and what it
// remembers of files a fresh scan left out. One per stdio process and one per
// HTTP session, so sessions never see each other's. The cache is shared
// with work that may outlive a call (a context composition past its
// deadline), so that it outlives the session when it must.
#pragma once

#include <memory>

#include "mcp-server/src/cache/absent_files.h"
#include "mcp-server/src/cache/snapshot_cache.h"

namespace corv::mcp {

class CorvaneServer {
public:
    SnapshotCache& snapshots() { return *snapshots_; }
    std::shared_ptr<SnapshotCache> shared_snapshots() { return snapshots_; }
    AbsentFiles& absent_files() { return absent_files_; }

private:
    std::shared_ptr<SnapshotCache> snapshots_ = std::make_shared<SnapshotCache>();
    AbsentFiles absent_files_;
};

}  // namespace corv::mcp
