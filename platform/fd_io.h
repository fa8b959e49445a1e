// Whole-buffer reads and writes on file descriptors, retrying interrupted and
// short calls, so that callers never hand-roll the loop.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::platform {

// Writes every byte of `data`; a write that makes no progress is WriteZero.
Result<void> write_all(int fd, std::string_view data);
// Reads from the current offset to the end of the file.
Result<std::string> read_all(int fd);
// The whole content of the file at `path` (opened read-only, close-on-exec).
Result<std::string> read_file(const std::filesystem::path& path);

}  // namespace corv::platform
