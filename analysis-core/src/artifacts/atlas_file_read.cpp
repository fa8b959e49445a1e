#include "artifacts/atlas_file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "common/text/utf8.h"
#include "platform/unique_fd.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

Error not_a_regular_file() { return Error::custom(ErrorKind::InvalidInput, std::string(kNotARegularAtlasFile)); }

}  // namespace

fs::path atlas_directory_of(const fs::path& root) { return root / ".corvane" / "context-atlas"; }

Result<fs::path> canonical_path(const fs::path& path) {
    // realpath(3) asks the kernel about each component once; it is most of
    // what one page costs.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return Error::from_errno(errno);
    return fs::path(resolved.get());
}

bool lies_within(const fs::path& directory, const fs::path& path) {
    auto inside = path.begin();
    for (const fs::path& component : directory) {
        if (inside == path.end() || *inside != component) return false;
        ++inside;
    }
    return true;
}

Result<std::string> read_atlas_file(const fs::path& path) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid()) return errno == ELOOP ? not_a_regular_file() : Error::from_errno(errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) return Error::from_errno(errno);
    if (!S_ISREG(status.st_mode) || static_cast<std::uint64_t>(status.st_size) > kAtlasFileMaxBytes) {
        return not_a_regular_file();
    }
    // One byte more than the bound shows a file that grew past it since.
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t used = 0;
    for (;;) {
        if (used == text.size()) {
            if (used > kAtlasFileMaxBytes) return not_a_regular_file();
            text.resize(std::min(text.size() * 2, kAtlasFileMaxBytes + 1));
        }
        const ssize_t count = ::read(fd.get(), text.data() + used, text.size() - used);
        if (count < 0) {
            if (errno == EINTR) continue;
            return Error::from_errno(errno);
        }
        if (count == 0) break;
        used += static_cast<std::size_t>(count);
    }
    if (used > kAtlasFileMaxBytes) return not_a_regular_file();
    text.resize(used);
    if (!text::is_valid_utf8(text)) return Error::custom(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    return text;
}

}  // namespace corv::analyzer
