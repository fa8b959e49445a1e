// The protocol channel: a private duplicate of the original standard output,
// taken at start-up before fd 1 is pointed at stderr, so that a stray print
// of the library or of a child process can never corrupt the protocol. Lines
// are written whole, one writer at a time.
#pragma once

#include <mutex>
#include <string_view>

#include "common/error/result.h"

namespace corv::mcp {

class ProtocolOutput {
public:
    // Duplicates fd 1 and points fd 1 at stderr.
    static Result<ProtocolOutput*> take_stdout();

    explicit ProtocolOutput(int fd) : fd_(fd) {}
    // `line` and a line feed, whole.
    Result<void> write_line(std::string_view line);

private:
    int fd_;
    std::mutex mutex_;
};

}  // namespace corv::mcp
