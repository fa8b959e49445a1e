/*
 * Moves the protocol to its own descriptor and writes each message under a mutex.
 */
#include "mcp-server/src/protocol/protocol_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace corv::mcp {

Result<ProtocolOutput*> ProtocolOutput::take_stdout() {
    // The minimum of 3 keeps the duplicate off the standard descriptors, and close-on-exec keeps
    // it out of programs the process executes.
    const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fd < 0) return Error::from_errno(errno);
    if (::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) return Error::from_errno(errno);
    static ProtocolOutput output(fd);
    return &output;
}

Result<void> ProtocolOutput::write_line(std::string_view line) {
    std::string bytes(line);
    bytes += '\n';
    std::lock_guard lock(mutex_);
    std::size_t written = 0;
    while (written < bytes.size()) {
        // write may accept only part: if 10 of 25 bytes go out, the next pass sends the remaining
        // 15.
        const ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Error::from_errno(errno);
        }
        written += static_cast<std::size_t>(n);
    }
    return success();
}

}  // namespace corv::mcp
