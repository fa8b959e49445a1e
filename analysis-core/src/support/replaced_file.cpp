#include "support/replaced_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <system_error>
#include <thread>

namespace corv::fs_utils {

ReplacedFile ReplacedFile::hold(const std::string& path) {
    // A path reference opens nothing: no read permission is needed, and a
    // special file at the name is never opened.
    platform::UniqueFd fd(::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat info {};
    if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReplacedFile({});
    return ReplacedFile(std::move(fd));
}

void ReplacedFile::release() && {
    struct stat info {};
    if (!fd_.valid() || ::fstat(fd_.get(), &info) != 0) return;
    if (info.st_nlink > 0) return;
    // On a thread of its own, whose closing of the last reference waits for
    // the disk. Should the process end first, its exit frees the file.
    try {
        std::thread([file = std::move(fd_)]() mutable { file.reset(); }).detach();
    } catch (const std::system_error&) {
        // The file was let go of with the thread that never started.
    }
}

}  // namespace corv::fs_utils
