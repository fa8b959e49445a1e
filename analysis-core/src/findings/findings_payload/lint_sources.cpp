#include "findings/findings_payload/lint_sources.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// Most sources fit the first read; a bigger one doubles the buffer.
constexpr std::size_t kInitialBuffer = 64 * 1024;
// The most room a recorded size makes before the first read: a snapshot's
// sizes are not trusted.
constexpr std::uint64_t kLargestFirstRead = 16 * 1024 * 1024;

enum class FileType { regular, other, unknown };

FileType file_type(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return FileType::unknown;
    return S_ISREG(status.st_mode) ? FileType::regular : FileType::other;
}

bool passes_path_checks(const fs::path& base) {
    if (base.native().find('\0') != std::string::npos) return false;
    return std::none_of(base.begin(), base.end(), [](const fs::path& component) { return component == ".."; });
}

}  // namespace

std::vector<SourceBase> source_bases(const std::vector<fs::path>& bases) {
    std::vector<SourceBase> prepared;
    for (const fs::path& base : bases) {
        std::string prefix = base.generic_string();
        if (!prefix.ends_with('/')) prefix += '/';
        prepared.push_back({base, RootConfinement(base), std::move(prefix), passes_path_checks(base)});
    }
    return prepared;
}

SourceReader::SourceReader(const std::vector<SourceBase>& bases, CanonicalFolders& folders)
    : bases_(bases), folders_(folders), files_(folders) {
    for (const SourceBase& base : bases_) {
        base_fds_.emplace_back(base.checked ? ::open(base.path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC) : -1);
    }
}

// What reading a file under one base came to.
enum class SourceReader::Reading {
    read,     // the text is in the buffer
    absent,   // no regular file there: the next base is tried
    refused,  // outside the root, unreadable or not UTF-8: the file is skipped
};

std::optional<std::size_t> SourceReader::read(const std::string& path, std::uint64_t recorded_size) {
    // Without empty, "." or ".." components and NUL, a path's folder and
    // name are all there is to resolve.
    const bool plain = paths::is_plain_relative(path) && path.find('\0') == std::string::npos;
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash);
    const std::string_view name = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    for (std::size_t base = 0; base < bases_.size(); ++base) {
        std::optional<Reading> reading;
        if (plain) reading = read_in_folder(base, folder, name, recorded_size);
        if (!reading) reading = read_by_path(bases_[base], path);
        if (*reading == Reading::absent) continue;
        if (*reading == Reading::refused) return std::nullopt;
        return base;
    }
    return std::nullopt;
}

// The path-wise reading: the file is canonicalised from its folder's
// remembered form (a full canonicalisation costs a readlink per component
// of every file).
SourceReader::Reading SourceReader::read_by_path(const SourceBase& base, const std::string& path) {
    const fs::path full = base.path / path;
    std::error_code error;
    if (!fs::is_regular_file(full, error)) return Reading::absent;
    const std::optional<fs::path> canonical = folders_.canonical_once(full.native());
    if (!canonical) return Reading::refused;
    Result<std::string> read = base.confinement.read_resolved_text(full, *canonical);
    if (!read) return Reading::refused;
    size_ = 0;
    reserve(read->size());
    std::copy(read->begin(), read->end(), buffer_.get());
    size_ = read->size();
    return Reading::read;
}

// The reading of `name` in `folder` under `bases_[base]`, when the open
// folder can tell it as the path-wise reading would.
std::optional<SourceReader::Reading> SourceReader::read_in_folder(std::size_t base, std::string_view folder,
                                                                  std::string_view name, std::uint64_t recorded_size) {
    const SourceBase& source = bases_[base];
    // A base whose spelling fails the path checks is read path-wise only.
    if (!source.checked) return std::nullopt;
    std::optional<Result<platform::UniqueFd>> file =
        files_.open_beneath(source.confinement, source.path, base_fds_[base].get(), folder, name);
    if (!file) return std::nullopt;
    if (!*file) return Reading::absent;
    return read_regular(file->value().get(), recorded_size);
}

// Room for `size` bytes, the text so far kept.
void SourceReader::reserve(std::size_t size) {
    if (size <= capacity_) return;
    const std::size_t capacity = std::max({size, 2 * capacity_, kInitialBuffer});
    auto grown = std::make_unique_for_overwrite<char[]>(capacity);
    std::copy(buffer_.get(), buffer_.get() + size_, grown.get());
    buffer_ = std::move(grown);
    capacity_ = capacity;
}

// How a read into the buffer's room ended.
enum class SourceReader::ReadEnd {
    end,     // it came back short: a regular file has no more
    full,    // it filled the room
    failed,
};

// The text of the file open at `fd`, read whole when it is a regular file.
// A first read that ends at the size the scan recorded has read that
// regular file; any other outcome, a buffer that fills included (a device
// could fill it forever), asks an fstat.
std::optional<SourceReader::Reading> SourceReader::read_regular(int fd, std::uint64_t recorded_size) {
    size_ = 0;
    reserve(static_cast<std::size_t>(std::clamp<std::uint64_t>(recorded_size + 1, kInitialBuffer, kLargestFirstRead)));
    ReadEnd end = read_on(fd);
    if (!(end == ReadEnd::end && size_ > 0 && size_ == recorded_size)) {
        const FileType type = file_type(fd);
        if (type == FileType::unknown) return std::nullopt;
        if (type == FileType::other) return Reading::absent;
    }
    while (end == ReadEnd::full) {
        reserve(capacity_ + 1);
        end = read_on(fd);
    }
    if (end == ReadEnd::failed || !text::is_valid_utf8(text())) return Reading::refused;
    return Reading::read;
}

// One read into the room the buffer has after the text so far.
SourceReader::ReadEnd SourceReader::read_on(int fd) {
    while (true) {
        const std::size_t wanted = capacity_ - size_;
        const ssize_t count = ::read(fd, buffer_.get() + size_, wanted);
        if (count < 0) {
            if (errno == EINTR) continue;
            return ReadEnd::failed;
        }
        size_ += static_cast<std::size_t>(count);
        // A regular file fills all of a read that asks for less than it
        // holds: a read that comes back short has met the end.
        return static_cast<std::size_t>(count) < wanted ? ReadEnd::end : ReadEnd::full;
    }
}

}  // namespace corv::analyzer::findings
