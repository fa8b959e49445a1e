// The server object of one MCP session: its snapshot cache. One per stdio
// process and one per HTTP session, so sessions never see each other's cache.
#pragma once

#include "mcp-server/src/cache/snapshot_cache.h"

namespace corv::mcp {

class CorvaneServer {
public:
    SnapshotCache& snapshots() { return snapshots_; }

private:
    SnapshotCache snapshots_;
};

}  // namespace corv::mcp
