// What a dirty work tree looked like when a snapshot was scanned from it:
// git's porcelain status (untracked files one by one) and the size and
// modification time of every path it names. While these stay the same, the
// snapshot scanned then is still what a rescan would give.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "snapshot/git_state.h"

namespace corv::mcp {

struct PathStamp {
    std::string path;  // relative to the work tree
    bool exists = false;
    std::uint64_t size = 0;
    std::int64_t mtime_sec = 0;
    std::int64_t mtime_nsec = 0;
    bool operator==(const PathStamp&) const = default;
};

struct WorktreeFacts {
    std::vector<snapshot::GitStatusEntry> entries;
    std::vector<PathStamp> stamps;
    bool operator==(const WorktreeFacts&) const = default;

    bool dirty() const;
};

// Nothing when git cannot answer (which counts as a clean tree).
std::optional<WorktreeFacts> read_worktree_facts(const std::filesystem::path& project);

}  // namespace corv::mcp
