// The size and modification second of a walked file, the stamp its record
// carries: looked up by path, or by name in a directory the caller holds
// open (no path walk). Nothing here decides what a stamp means for reuse.
#pragma once

#include <cstdint>
#include <filesystem>

namespace corv::analyzer {

struct FileStat {
    std::uint64_t size = 0;
    std::uint64_t mtime = 0;  // whole seconds since the epoch; 0 before it or unknown
    bool found = false;       // the look-up succeeded
};

// The stamp of `file`, links followed (all 0 when it cannot be looked up).
FileStat stat_file(const std::filesystem::path& file);
// The same for the entry `name` of the directory open as `dir_fd`.
FileStat stat_file_at(int dir_fd, const char* name);

}  // namespace corv::analyzer
