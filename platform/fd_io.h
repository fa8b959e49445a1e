// Whole-buffer reads and writes on file descriptors, retrying interrupted and
// short calls, so that callers never hand-roll the loop.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::platform {

// Writes every byte of `data`; a write that makes no progress is WriteZero.
Result<void> write_all(int fd, std::string_view data);
// Reads from the current offset to the end of the file.
Result<std::string> read_all(int fd);
// The same into `content`, replacing what it held and keeping its capacity
// (one buffer serves many reads). `known_size`, when not 0, is the size a
// caller's own stat of the file gave, which then is not asked again.
Result<void> read_all_into(int fd, std::string& content, std::size_t known_size = 0);
// Whether `fd` is open on a regular file: a directory is IsADirectory, a
// FIFO, socket or device InvalidInput "not a regular file".
Result<void> check_regular(int fd);
// `read_all` for a regular file only: a FIFO, socket or device (which could
// block or never end) is refused unread with InvalidInput, a directory with
// IsADirectory. Open with O_NONBLOCK so that opening a FIFO does not block.
Result<std::string> read_regular_file(int fd);
// `read_regular_file` without holding the content: each piece read goes to
// `take` in order; gives the number of bytes read.
Result<std::uint64_t> read_regular_file_in_pieces(int fd, const std::function<void(std::string_view)>& take);
// The whole content of the regular file at `path` (opened read-only,
// close-on-exec, without blocking), as `read_regular_file` reads it.
Result<std::string> read_file(const std::filesystem::path& path);

}  // namespace corv::platform
