/*
 * Takes flock locks on descriptors that the caller opens and keeps: a FileLock stores the number
 * alone, so its destructor unlocks without closing. Both ways of acquiring retry when a signal
 * interrupts the call.
 */
#include "platform/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

namespace corv::platform {

namespace {

int flock_operation(LockMode mode) { return mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH; }

}  // namespace

Result<UniqueFd> open_lock_file(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return Error::from_errno(errno);
    return UniqueFd(fd);
}

Result<FileLock> FileLock::acquire(int fd, LockMode mode) {
    while (::flock(fd, flock_operation(mode)) != 0) {
        if (errno != EINTR) return Error::from_errno(errno);
    }
    return FileLock(fd);
}

Result<FileLock> FileLock::try_acquire(int fd, LockMode mode) {
    while (::flock(fd, flock_operation(mode) | LOCK_NB) != 0) {
        if (errno != EINTR) return Error::from_errno(errno);  // EWOULDBLOCK gives WouldBlock
    }
    return FileLock(fd);
}

// The source is left with -1, which release() skips, so a moved-from lock cannot undo the lock its
// successor holds.
FileLock::FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() {
    if (fd_ >= 0) ::flock(fd_, LOCK_UN);
    // Makes a second call, such as the destructor's after an early release, do nothing.
    fd_ = -1;
}

}  // namespace corv::platform
