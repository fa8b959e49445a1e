/*
 * Owns the mapping of a whole file; a null data_ means there is none, as for an empty file or a
 * moved-from object. The mapping is read-only, so pages dropped by either release method are
 * filled from the file again when touched.
 */
#include "platform/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/unique_fd.h"

namespace corv::platform {

MappedFile::~MappedFile() {
    if (data_ != nullptr) ::munmap(data_, size_);
}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
    if (this != &other) {
        if (data_ != nullptr) ::munmap(data_, size_);
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

namespace {

std::size_t page_size() {
    static const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return page;
}

}  // namespace

// Rounds inward: with 4096-byte pages, [100, 9000) gives 4096 to 8192, so one page goes and the
// partly covered ones stay.
void MappedFile::release(std::size_t begin, std::size_t end) const {
    const std::size_t page = page_size();
    const std::size_t first = (begin + page - 1) / page * page;
    const std::size_t last = std::min(end, size_) / page * page;
    if (first < last) ::madvise(static_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

// Rounds outward: the same [100, 9000) gives 0 to 12288, three pages.
void MappedFile::release_touching(std::size_t begin, std::size_t end) const {
    const std::size_t page = page_size();
    end = std::min(end, size_);
    if (begin >= end) return;
    const std::size_t first = begin / page * page;
    const std::size_t last = (end + page - 1) / page * page;
    ::madvise(static_cast<char*>(data_) + first, last - first, MADV_DONTNEED);
}

Result<MappedFile> map_regular_file(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return Error::from_errno(errno);
    if (S_ISDIR(status.st_mode)) return Error::from_errno(EISDIR);
    if (!S_ISREG(status.st_mode)) return Error::custom(ErrorKind::InvalidInput, "not a regular file");
    const auto size = static_cast<std::size_t>(status.st_size);
    // mmap refuses a length of zero.
    if (size == 0) return MappedFile{};
    void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (data == MAP_FAILED) return Error::from_errno(errno);
    ::madvise(data, size, MADV_SEQUENTIAL);
    return MappedFile{data, size};
}

Result<MappedFile> map_file(const std::filesystem::path& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its type could be
    // checked.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno);
    return map_regular_file(fd.get());
}

}  // namespace corv::platform
