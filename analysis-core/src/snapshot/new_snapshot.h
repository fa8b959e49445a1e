// Starting the snapshot document of a run: an empty document whose header
// carries the format version, the creation time, the roots and the git facts.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::snapshot {

// The empty document of a run. Git facts come from the first root, or from
// the working directory when there is no root. Never fails.
Snapshot new_snapshot_metadata(const std::vector<std::string>& roots);

// "YYYY-MM-DDTHH:MM:SS.nnnnnnnnnZ" in UTC, always nine fraction digits;
// "unknown" for a year outside 0 to 9999.
std::string format_generated_at(std::chrono::system_clock::time_point time);
std::string format_generated_at(std::int64_t seconds_since_epoch, std::uint32_t nanoseconds);

}  // namespace corv::snapshot
