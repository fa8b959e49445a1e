// The four switches a tool hands to the snapshot cache.
#pragma once

namespace corv::mcp {

struct SnapshotOptions {
    bool fresh = false;
    bool no_scan = false;
    bool fail_stale = false;
    bool force_no_git = false;
};

}  // namespace corv::mcp
