// The server object of one MCP session: its snapshot cache and what it
// remembers of files a fresh scan left out. One per stdio process and one per
// HTTP session, so sessions never see each other's.
#pragma once

#include "mcp-server/src/cache/absent_files.h"
#include "mcp-server/src/cache/snapshot_cache.h"

namespace corv::mcp {

class CorvaneServer {
public:
    SnapshotCache& snapshots() { return snapshots_; }
    AbsentFiles& absent_files() { return absent_files_; }

private:
    SnapshotCache snapshots_;
    AbsentFiles absent_files_;
};

}  // namespace corv::mcp
