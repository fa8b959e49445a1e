// A regular file mapped read-only into memory, for large inputs that are
// read once from front to back (snapshot documents): nothing is copied, and
// only the pages that are touched are read, so a reader that stops early
// costs what it read. It does not read FIFOs or devices, and it does not
// guard against another process truncating the file while it is mapped
// (the snapshot writers replace files by renaming, never in place).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <utility>

#include "common/error/result.h"

namespace corv::platform {

class MappedFile {
public:
    MappedFile() = default;
    MappedFile(void* data, std::size_t size) : data_(data), size_(size) {}
    ~MappedFile();
    MappedFile(MappedFile&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    MappedFile& operator=(MappedFile&& other) noexcept;
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // The file's bytes; empty for an empty file.
    std::string_view text() const { return {static_cast<const char*>(data_), size_}; }

    // Gives the whole pages inside [begin, end) back to the system: a reader
    // that has passed them keeps its memory flat over a huge file. They stay
    // mapped and are read from the file again if touched.
    void release(std::size_t begin, std::size_t end) const;
    // The same for every page holding a byte of [begin, end), also the pages
    // it shares with its neighbours: for readers that pass over many short
    // parts on several threads, where a page a neighbour still reads is
    // only read from the file again.
    void release_touching(std::size_t begin, std::size_t end) const;

private:
    void* data_ = nullptr;
    std::size_t size_ = 0;
};

// Maps the regular file open at `fd` (which may be closed afterwards). A
// FIFO, socket or device is refused with InvalidInput, a directory with
// IsADirectory, as `read_regular_file` does.
Result<MappedFile> map_regular_file(int fd);
// Opens `path` read-only, close-on-exec and without blocking, and maps it.
Result<MappedFile> map_file(const std::filesystem::path& path);

}  // namespace corv::platform
