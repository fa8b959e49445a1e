/*
 * Calls getrandom until the whole span is filled, and hands any error other than an interrupted
 * call back to the caller.
 */
#include "platform/random_bytes.h"

#include <sys/random.h>

#include <cerrno>

namespace corv::platform {

Result<void> fill_random_bytes(std::span<std::byte> out) {
    std::size_t filled = 0;
    // An empty span makes no system call and succeeds at once.
    while (filled < out.size()) {
        const ssize_t got = ::getrandom(out.data() + filled, out.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return Error::from_errno(errno);
        }
        filled += static_cast<std::size_t>(got);
    }
    return success();
}

}  // namespace corv::platform
