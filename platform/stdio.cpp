#include "platform/stdio.h"

#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string>
#include <utility>

#include "common/error/result.h"

namespace corv::platform {

namespace {

constexpr std::size_t max_held_bytes = 64 * 1024;

thread_local std::string* held_stderr = nullptr;

struct StdoutBuffer {
    std::mutex mutex;
    std::string pending;  // text after the last line end written so far
};

[[noreturn]] void fail(std::string_view stream, int code) {
    throw FatalError("failed printing to " + std::string(stream) + ": " + render_display(Error::from_errno(code)));
}

// Writes all of `first` then `second`, retrying short writes and EINTR.
void write_all(int fd, std::string_view stream, std::string_view first, std::string_view second = {}) {
    while (!first.empty() || !second.empty()) {
        iovec parts[2] = {{const_cast<char*>(first.data()), first.size()},
                          {const_cast<char*>(second.data()), second.size()}};
        ssize_t written = ::writev(fd, parts, 2);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(stream, errno);
        }
        if (written == 0) fail(stream, EIO);
        auto count = static_cast<std::size_t>(written);
        std::size_t from_first = std::min(count, first.size());
        first.remove_prefix(from_first);
        second.remove_prefix(count - from_first);
    }
}

void flush_held_text(StdoutBuffer& buffer) {
    std::string held = std::move(buffer.pending);
    buffer.pending.clear();
    write_all(STDOUT_FILENO, "stdout", held);
}

StdoutBuffer& stdout_buffer() {
    static StdoutBuffer* buffer = [] {
        std::atexit([] {
            StdoutBuffer& held = stdout_buffer();
            // A thread still writing at exit keeps its text; never wait for it.
            std::unique_lock lock(held.mutex, std::try_to_lock);
            if (!lock.owns_lock()) return;
            try {
                flush_held_text(held);
            } catch (const FatalError&) {
                // Nothing is left to report to at exit.
            }
        });
        return new StdoutBuffer;  // never destroyed: in use until the very end
    }();
    return *buffer;
}

}  // namespace

void write_stdout(std::string_view text) {
    StdoutBuffer& buffer = stdout_buffer();
    std::lock_guard lock(buffer.mutex);
    std::size_t last_line_end = text.rfind('\n');
    if (last_line_end == std::string_view::npos) {
        buffer.pending.append(text);
        // A long text without line ends (compact JSON, say) is not held whole.
        if (buffer.pending.size() >= max_held_bytes) flush_held_text(buffer);
        return;
    }
    std::string_view complete = text.substr(0, last_line_end + 1);
    std::string_view rest = text.substr(last_line_end + 1);
    // Clear first: after a failed write the held text is dropped, not repeated.
    std::string held = std::move(buffer.pending);
    buffer.pending.clear();
    buffer.pending.assign(rest);
    write_all(STDOUT_FILENO, "stdout", held, complete);
}

void write_stderr(std::string_view text) {
    if (held_stderr) {
        held_stderr->append(text);
        return;
    }
    write_all(STDERR_FILENO, "stderr", text);
}

HeldStderr::HeldStderr() : outer_(held_stderr) { held_stderr = &text_; }

HeldStderr::~HeldStderr() { held_stderr = outer_; }

std::string HeldStderr::take() { return std::exchange(text_, {}); }

void flush_stdout() {
    StdoutBuffer& buffer = stdout_buffer();
    std::lock_guard lock(buffer.mutex);
    flush_held_text(buffer);
}

}  // namespace corv::platform
