// Cache directories, confined reads and atomic writes on POSIX calls, so that
// file modes, O_EXCL and O_NOFOLLOW are exact.
#include "support/fs_utils.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <random>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/directories.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "support/path_confinement.h"

namespace corv::fs_utils {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempPrefix = "corvane_tmp";
constexpr int kTempNameAttempts = 65536;

std::string random_suffix() {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string suffix(6, ' ');
    for (char& c : suffix) c = alphabet[pick(generator)];
    return suffix;
}

// A fresh "corvane_tmp" file in `dir`, created exclusively with mode 0600.
struct TempFile {
    std::string path;
    platform::UniqueFd fd;
};

Result<TempFile> create_temp_file(const std::string& dir) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string name = std::string(kTempPrefix) + random_suffix();
        std::string path = dir.empty() ? name : paths::join(dir, name);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) return TempFile{std::move(path), platform::UniqueFd(fd)};
        if (errno != EEXIST) return Error::from_errno(errno);
    }
    return Error::custom(ErrorKind::AlreadyExists, "too many temporary files exist");
}

// Steps 3 and 4 of the write: content, flush, close and rename.
Result<void> fill_and_rename(TempFile& temp, const std::string& target, std::string_view data) {
    if (auto written = platform::write_all(temp.fd.get(), data); !written) return written;
    // Flushed before the rename, so that a crash never leaves an empty file in place of the old one.
    if (::fsync(temp.fd.get()) != 0) return Error::from_errno(errno);
    if (::close(temp.fd.release()) != 0) return Error::from_errno(errno);
    if (::rename(temp.path.c_str(), target.c_str()) != 0) return Error::from_errno(errno);
    return success();
}

}  // namespace

fs::path cache_base_dir() {
    if (const char* value = std::getenv("CORV_CACHE_DIR")) {
        const std::string_view text(value);
        if (text::is_valid_utf8(text)) {
            const std::string_view trimmed = text::trim(text);
            if (!trimmed.empty()) return fs::path(std::string(trimmed));
        }
    }
    if (auto cache = platform::user_cache_dir()) return fs::path(paths::join(*cache, "corvane"));
    return fs::path(".corvane");
}

Result<void> create_private_dirs(const fs::path& dir) {
    const std::string& text = dir.native();
    if (text.empty()) return success();
    // Each prefix ending before a "/" (and the whole path) is one directory to make.
    for (std::size_t end = 1; end <= text.size(); ++end) {
        if (end < text.size() && text[end] != '/') continue;
        if (text[end - 1] == '/') continue;
        const std::string prefix = text.substr(0, end);
        if (::mkdir(prefix.c_str(), 0700) == 0) continue;
        const int code = errno;
        struct stat info {};
        if (code == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
        return Error::from_errno(code == EEXIST ? ENOTDIR : code);
    }
    return success();
}

Result<std::string> read_file_within_root(const fs::path& root, const fs::path& path) {
    auto confined = analyzer::resolve_path_within_root(root, path);
    if (!confined) return confined.take_error();
    // The canonical path holds no link; O_NOFOLLOW keeps a link swapped in since then from being followed.
    platform::UniqueFd fd(::open(confined->path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return Error::from_errno(errno);
    return platform::read_regular_file(fd.get());
}

Result<void> write_file_atomic(const fs::path& path, std::string_view data) {
    const std::string& target = path.native();
    if (target.find('\0') != std::string::npos) {
        return Error::custom(ErrorKind::InvalidInput, "file name contained an unexpected NUL byte");
    }
    const auto parent = paths::parent(target);
    if (!parent) return Error::custom(ErrorKind::Other, "path has no parent for atomic write");

    auto temp = create_temp_file(std::string(*parent));
    if (!temp) return annotate_disk_full_error(path, temp.take_error());
    auto done = fill_and_rename(*temp, target, data);
    if (!done) {
        ::unlink(temp->path.c_str());
        return annotate_disk_full_error(path, done.take_error());
    }
    return success();
}

Error annotate_disk_full_error(const fs::path& path, Error error) {
    const std::string text = render_display(error);
    const bool disk_full = error.os_code == ENOSPC || text.find("No space left on device") != std::string::npos;
    if (!disk_full) return error;
    return Error::custom(error.kind, text + " while writing " + paths::from_native(path) +
                                         ". Corvane cache may be full at " + paths::from_native(cache_base_dir()) +
                                         "; run `corv cache list` then `corv cache prune --max-size 1GB --force` or "
                                         "set `CORV_CACHE_DIR` to a larger volume.");
}

}  // namespace corv::fs_utils
