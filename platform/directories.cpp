/*
 * Finds directories from the environment first and from system calls otherwise. The cache
 * directory builds on the home directory, which in turn falls back to the password database. Calls
 * that need a caller's buffer are repeated with a doubled one until the result fits.
 */
#include "platform/directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace corv::platform {

namespace {

std::optional<std::string> password_database_home() {
    long recommended = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no recommendation; 512 bytes is then the start, growing to
    // 1024, 2048 and so on.
    std::vector<char> buffer(recommended > 0 ? static_cast<std::size_t>(recommended) : 512);
    passwd entry{};
    passwd* found = nullptr;
    while (true) {
        int status = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (status == ERANGE) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        // A status of 0 with found still null means that the user has no entry.
        if (status != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] == '\0') {
            return std::nullopt;
        }
        // pw_dir points into buffer, so it is copied before the buffer goes away.
        return std::string(found->pw_dir);
    }
}

}  // namespace

std::optional<std::string> home_dir() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') return std::string(home);
    return password_database_home();
}

std::optional<std::string> user_cache_dir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg);
    auto home = home_dir();
    if (!home) return std::nullopt;
    // back() needs a non-empty string, which home_dir ensures in both of its branches. "/" gives
    // "/.cache" and "/home/u" gives "/home/u/.cache".
    return *home + (home->back() == '/' ? "" : "/") + ".cache";
}

Result<std::string> current_dir() {
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        // Only a too small buffer is worth another try; other errors, such as a removed directory,
        // go to the caller.
        if (errno != ERANGE) return Error::from_errno(errno);
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

}  // namespace corv::platform
