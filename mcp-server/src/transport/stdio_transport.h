// MCP over stdin and stdout: one session for the life of the process, one
// JSON-RPC message per line. stdin is read by one blocking thread (a regular
// file given as stdin cannot be polled); a line longer than 4 MiB is skipped
// to its newline without being kept, and answered as a parse error.
#pragma once

#include <cstddef>

#include "common/error/result.h"

namespace corv::mcp {

class ProtocolOutput;
class WorkerPool;

inline constexpr std::size_t max_line_bytes = 4 * 1024 * 1024;

// Success when the client closed its input after `initialize` (the calls in
// flight got up to 10 s to answer); an error when it closed before.
Result<void> serve_stdio(int input_fd, ProtocolOutput& output, WorkerPool& pool);

}  // namespace corv::mcp
