// Writes protocol frames ("Content-Length: N\r\n\r\n" and the body) to the
// server's private duplicate of standard output, one whole frame at a time
// under one mutex. A failed write means the editor is gone: the process
// ends at once with status 0.
#pragma once

#include <mutex>
#include <string_view>

namespace corv::lsp::rpc {

// Duplicates fd 1 close-on-exec for the protocol, then points fd 1 at
// standard error: nothing the analysis library prints to standard output
// reaches the protocol, and no child process inherits the pipe.
int take_protocol_output();

class FrameWriter {
public:
    explicit FrameWriter(int fd) : fd_(fd) {}

    void write(std::string_view body);

private:
    int fd_;
    std::mutex mutex_;
};

}  // namespace corv::lsp::rpc
