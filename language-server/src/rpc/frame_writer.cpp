/*
 * Moves the protocol to a private descriptor and writes each body to it with a byte-count header.
 */
#include "language-server/src/rpc/frame_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "common/error/result.h"
#include "language-server/src/process/guarded.h"
#include "platform/fd_io.h"

namespace corv::lsp::rpc {

int take_protocol_output() {
    // The duplicate is numbered 3 or higher, so it cannot land on a standard stream.
    const int protocol = ::fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (protocol < 0 || ::dup2(2, 1) < 0) {
        throw std::runtime_error("cannot set up the protocol output: " + render_display(Error::from_errno(errno)));
    }
    return protocol;
}

void FrameWriter::write(std::string_view body) {
    std::string frame = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    frame += body;
    // The frame is built before locking, so the mutex covers only the write.
    std::lock_guard lock(mutex_);
    if (!platform::write_all(fd_, frame)) process::exit_disconnected();
}

}  // namespace corv::lsp::rpc
