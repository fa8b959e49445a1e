// The watch lock's holder record in `.corvane/scan.lock`: the holder writes
// who it is into the locked file; a second watcher reads it back to say who
// holds the lock and, when told to replace it, asks that holder to end.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/error/result.h"
#include "snapshot/reader/holder_info.h"

namespace corv::snapshot {

// Replaces the whole file behind `fd` with this process's record (compact
// JSON). The caller holds the exclusive lock on `fd`.
Result<void> write_holder_info(int fd, const std::filesystem::path& snapshot_root);

// The record the file holds; the empty record (pid 0) when it holds nothing
// usable. Never fails.
HolderInfo read_holder_info(int fd);

// Sends SIGTERM to a recorded holder, without waiting for it to end. The pid
// is signalled only when it is above 1, fits pid_t, is not this process and
// its command line shows a corv/corvane watcher; otherwise the record is
// stale and the answer is a NotFound error (nothing is signalled).
Result<void> terminate_holder(std::uint64_t pid);

}  // namespace corv::snapshot
