/*
 * Reads the /proc/self/exe link into a buffer that doubles until the path fits.
 */
#include "platform/self_exe.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace corv::platform {

Result<std::string> current_exe() {
    std::vector<char> buffer(4096);
    while (true) {
        ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0) return Error::from_errno(errno);
        // readlink cuts a long path without an error, so a completely full buffer may hold only
        // part of it.
        if (static_cast<std::size_t>(length) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(length));
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace corv::platform
