// Advisory whole-file locks (flock) that serialise processes: the cache lock
// per project and the watch lock. Released when the FileLock goes away.
#pragma once

#include <string>

#include "common/error/result.h"
#include "platform/unique_fd.h"

namespace corv::platform {

enum class LockMode { Exclusive, Shared };

// Opens (creating with mode 0600 when missing) a file to lock. A symbolic
// link in the last component is refused, never followed.
Result<UniqueFd> open_lock_file(const std::string& path);

class FileLock {
public:
    // Waits until the lock is granted.
    static Result<FileLock> acquire(int fd, LockMode mode);
    // Does not wait: when another holder has it, the error's kind is
    // ErrorKind::WouldBlock.
    static Result<FileLock> try_acquire(int fd, LockMode mode);

    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    // Releases early; the descriptor stays open (it belongs to the caller and
    // must outlive the lock).
    void release();

private:
    explicit FileLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace corv::platform
