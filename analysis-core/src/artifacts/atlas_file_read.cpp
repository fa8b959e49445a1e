/*
 * Locates the atlas directory below a project root, resolves paths to canonical form, and reads
 * atlas files under a size bound. The path functions only resolve and compare:
 * canonical_atlas_directory may return a place outside the root, and a caller learns that by
 * passing the result to lies_within. Reading checks the opened descriptor and not the path, so the
 * file that was checked is the file that is read.
 */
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

const fs::path& atlas_directory_in_root() {
    static const fs::path relative = fs::path(".corvane") / "context-atlas";
    return relative;
}

}  // namespace

fs::path atlas_directory_of(const fs::path& root) { return root / atlas_directory_in_root(); }

Result<fs::path> canonical_path(const fs::path& path) {
    // With a null buffer realpath allocates the result with malloc, so it has to be released with
    // free.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return Error::from_errno(errno);
    return fs::path(resolved.get());
}

// `relative` must consist of plain names, since a ".." in it would be kept in the result unless a
// link is met.
Result<fs::path> canonical_below(const fs::path& base, const fs::path& relative) {
    // A path without links is its own canonical form; resolving every
    // component of the base again costs a fifth of a page.
    fs::path path = base;
    for (const fs::path& component : relative) {
        path /= component;
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return Error::from_errno(errno);
        // One link can change everything after it, so the whole path is resolved anew instead of
        // continuing from here.
        if (S_ISLNK(status.st_mode)) return canonical_path(base / relative);
    }
    return path;
}

Result<fs::path> canonical_atlas_directory(const fs::path& root) {
    return canonical_below(root, atlas_directory_in_root());
}

bool lies_within(const fs::path& directory, const fs::path& path) {
    const std::string& outer = directory.native();
    const std::string& inner = path.native();
    if (!inner.starts_with(outer)) return false;
    // The character after the prefix must be a separator: "/a/b" is a prefix of "/a/bc", but 'c'
    // follows, so the answer is false. The root "/" already ends in one and needs no such check.
    return inner.size() == outer.size() || outer.ends_with('/') || inner[outer.size()] == '/';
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
            // Reached only while used is within the bound, so the buffer really grows. A read of
            // zero bytes would look like the end of the file.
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
