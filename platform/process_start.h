// When a process started, as the kernel records it: with the pid, a name
// for one process that a later process reusing the pid does not share.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace corv::platform {

// The start time of process `pid` in clock ticks after boot (field 22 of
// /proc/<pid>/stat); nothing when no such process is visible (or `pid` is
// not > 0).
std::optional<std::uint64_t> process_start_time(pid_t pid);

}  // namespace corv::platform
