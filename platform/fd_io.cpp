#include "platform/fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/unique_fd.h"

namespace corv::platform {

Result<void> write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Error::from_errno(errno);
        }
        if (written == 0) return Error::custom(ErrorKind::WriteZero, "failed to write whole buffer");
        data.remove_prefix(static_cast<std::size_t>(written));
    }
    return success();
}

Result<void> read_all_into(int fd, std::string& content, std::size_t known_size) {
    // Reads straight into the string: a regular file's size sizes the buffer
    // up front (one read for a snapshot of any size), anything else grows it.
    std::size_t capacity = 65536;
    struct stat status {};
    if (known_size > 0) {
        capacity = known_size + 1;  // + 1 sees the end without growing
    } else if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0) {
        capacity = static_cast<std::size_t>(status.st_size) + 1;
    }
    std::size_t used = 0;
    content.resize(capacity);
    while (true) {
        if (used == content.size()) content.resize(content.size() * 2);
        const ssize_t count = ::read(fd, content.data() + used, content.size() - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Error::from_errno(errno);
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    content.resize(used);
    return success();
}

Result<std::string> read_all(int fd) {
    std::string content;
    if (Result<void> read = read_all_into(fd, content); !read) return read.take_error();
    return content;
}

Result<void> check_regular(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return Error::from_errno(errno);
    if (S_ISDIR(status.st_mode)) return Error::from_errno(EISDIR);
    if (!S_ISREG(status.st_mode)) return Error::custom(ErrorKind::InvalidInput, "not a regular file");
    return {};
}

Result<std::string> read_regular_file(int fd) {
    if (Result<void> regular = check_regular(fd); !regular) return regular.take_error();
    return read_all(fd);
}

Result<std::uint64_t> read_regular_file_in_pieces(int fd, const std::function<void(std::string_view)>& take) {
    if (Result<void> regular = check_regular(fd); !regular) return regular.take_error();
    // One buffer per thread for every file it reads (so `take` must not read
    // another file this way): a fresh megabyte per file would be mapped,
    // faulted in and zeroed each time.
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    thread_local const std::unique_ptr<char[]> piece(new char[kPiece]);
    std::uint64_t total = 0;
    while (true) {
        const ssize_t count = ::read(fd, piece.get(), kPiece);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return Error::from_errno(errno);
        if (count == 0) return total;
        take(std::string_view(piece.get(), static_cast<std::size_t>(count)));
        total += static_cast<std::uint64_t>(count);
    }
}

Result<std::string> read_file(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno);
    return read_regular_file(fd.get());
}

}  // namespace corv::platform
