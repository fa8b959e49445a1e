// Cache directories, confined reads and atomic writes on POSIX calls, so that
// file modes, O_EXCL and O_NOFOLLOW are exact.
#include "support/fs_utils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <random>

#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "platform/directories.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "support/path_confinement.h"
#include "support/replaced_file.h"

namespace corv::fs_utils {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kTempPrefix = "corvane_tmp";
constexpr std::size_t kTempSuffixLength = 6;
constexpr int kTempNameAttempts = 65536;
constexpr auto kStaleTempAge = std::chrono::hours(1);

std::string random_suffix() {
    static constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    std::string suffix(kTempSuffixLength, ' ');
    for (char& c : suffix) c = alphabet[pick(generator)];
    return suffix;
}

bool is_temp_name(std::string_view name) {
    if (name.size() != kTempPrefix.size() + kTempSuffixLength || !name.starts_with(kTempPrefix)) return false;
    for (char c : name.substr(kTempPrefix.size())) {
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// A write killed between creating and renaming its named temporary file
// leaves it behind; once it is an hour old no live writer can still own it.
void remove_stale_temp_files(const std::string& dir) {
    const std::string opened = dir.empty() ? std::string(".") : dir;
    platform::UniqueFd dir_fd(::open(opened.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!dir_fd.valid()) return;
    DIR* listing = ::fdopendir(::dup(dir_fd.get()));
    if (listing == nullptr) return;
    const auto now = std::chrono::system_clock::now();
    const uid_t owner = ::geteuid();
    while (const dirent* entry = ::readdir(listing)) {
        if (!is_temp_name(entry->d_name)) continue;
        struct stat info {};
        if (::fstatat(dir_fd.get(), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != owner) continue;
        const auto modified = std::chrono::system_clock::from_time_t(info.st_mtime);
        if (now - modified < kStaleTempAge) continue;
        ::unlinkat(dir_fd.get(), entry->d_name, 0);
    }
    ::closedir(listing);
}

struct TempFile {
    std::string path;
    platform::UniqueFd fd;
};

// A fresh "corvane_tmp" path in `dir` that `create` managed to make (it
// fails with EEXIST on a name already taken).
template <class Create>
Result<std::string> claim_temp_name(const std::string& dir, Create create) {
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        std::string name = std::string(kTempPrefix) + random_suffix();
        std::string path = dir.empty() ? name : paths::join(dir, name);
        if (create(path)) return path;
        if (errno != EEXIST) return Error::from_errno(errno);
    }
    return Error::custom(ErrorKind::AlreadyExists, "too many temporary files exist");
}

// The mode a temporary file is created with: 0600, which `write_and_flush`
// changes to an exact mode, or the bits the umask is to be taken from.
mode_t creation_mode(FileMode mode) { return mode.less_umask ? mode.bits : 0600; }

// Created exclusively, never through a link.
Result<TempFile> create_named_temp_file(const std::string& dir, FileMode mode) {
    int fd = -1;
    auto path = claim_temp_name(dir, [&](const std::string& candidate) {
        fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, creation_mode(mode));
        return fd >= 0;
    });
    if (!path) return path.take_error();
    return TempFile{std::move(path).value(), platform::UniqueFd(fd)};
}

// Write-back of what was written is started every this many bytes, so the
// final flush has little left to wait for: with a step of 8 MiB a 7 MB
// document was flushed whole at the end (5-7 ms); with 1 MiB the flush waits
// 1-2 ms, for about 1 ms more spent starting the write-backs.
constexpr std::size_t kWriteBackStep = std::size_t{1} << 20;

// Writes the produced pieces to `fd` and, when durable, flushes them: flushed
// before the rename, so that a crash never leaves an empty file in place of
// the old one.
Result<void> write_and_flush(int fd, const PieceProducer& produce, FileMode mode, Flush flush) {
    off_t started = 0;  // where write-back has not been asked for yet
    off_t written = 0;
    // A long piece goes out a step at a time, so that its write-back starts
    // while the rest of it is written.
    const PieceSink sink = [&](std::string_view piece) -> Result<void> {
        while (!piece.empty()) {
            const std::size_t room = kWriteBackStep - static_cast<std::size_t>(written - started);
            const std::string_view part = piece.substr(0, flush == Flush::durable ? room : piece.size());
            if (auto done = platform::write_all(fd, part); !done) return done;
            written += static_cast<off_t>(part.size());
            piece.remove_prefix(part.size());
            if (flush == Flush::durable && static_cast<std::size_t>(written - started) >= kWriteBackStep) {
                // Only a hint: the flush below is what makes the data durable.
                (void)::sync_file_range(fd, started, written - started, SYNC_FILE_RANGE_WRITE);
                started = written;
            }
        }
        return success();
    };
    if (auto produced = produce(sink); !produced) return produced;
    if (!mode.less_umask && mode.bits != 0600 && ::fchmod(fd, mode.bits) != 0) return Error::from_errno(errno);
    if (flush == Flush::durable && ::fsync(fd) != 0) return Error::from_errno(errno);
    return success();
}

// Hands the whole of `from` (readable, any offset) to `sink`, from its start.
Result<void> copy_file_contents(int from, const PieceSink& sink) {
    std::string buffer(std::size_t{1} << 20, '\0');
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, buffer.data(), buffer.size(), offset);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return Error::from_errno(errno);
        if (got == 0) return success();
        if (auto done = sink(std::string_view(buffer.data(), static_cast<std::size_t>(got))); !done) return done;
        offset += got;
    }
}

Result<void> rename_onto(const std::string& temp, const std::string& target) {
    ReplacedFile replaced = ReplacedFile::hold(target);
    if (::rename(temp.c_str(), target.c_str()) == 0) {
        std::move(replaced).release();
        return success();
    }
    const int code = errno;
    ::unlink(temp.c_str());
    return Error::from_errno(code);
}

Result<void> write_through_named_file(const std::string& dir, const std::string& target, const PieceProducer& produce,
                                     const NamingGate& may_name, FileMode mode, Flush flush) {
    auto temp = create_named_temp_file(dir, mode);
    if (!temp) return temp.take_error();
    Result<void> done = write_and_flush(temp->fd.get(), produce, mode, flush);
    if (done && ::close(temp->fd.release()) != 0) done = Error::from_errno(errno);
    if (done) done = may_name();
    if (!done) {
        ::unlink(temp->path.c_str());
        return done;
    }
    return rename_onto(temp->path, target);
}

// The data goes into a file without a name, which a killed process cannot
// leave behind; it gets a temporary name only for the instant of the rename.
// Nothing when the file system offers no unnamed files.
std::optional<Result<void>> write_through_unnamed_file(const std::string& dir, const std::string& target,
                                                       const PieceProducer& produce, const NamingGate& may_name,
                                                       FileMode mode, Flush flush) {
    const std::string opened = dir.empty() ? std::string(".") : dir;
    platform::UniqueFd fd(::open(opened.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, creation_mode(mode)));
    if (!fd.valid()) {
        if (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL) return std::nullopt;
        return Result<void>(Error::from_errno(errno));
    }
    if (auto written = write_and_flush(fd.get(), produce, mode, flush); !written) return written;
    // It waits for its turn without a name.
    if (auto allowed = may_name(); !allowed) return allowed;
    const std::string proc_path = "/proc/self/fd/" + std::to_string(fd.get());
    auto temp = claim_temp_name(dir, [&](const std::string& candidate) {
        return ::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
    });
    if (!temp && temp.error().os_code == ENOENT) {
        // Without /proc (or a link it refuses) the data already made goes
        // into a named file.
        return write_through_named_file(
            dir, target, [&](const PieceSink& sink) { return copy_file_contents(fd.get(), sink); },
            [] { return success(); }, mode, flush);
    }
    if (!temp) return Result<void>(temp.take_error());
    if (::close(fd.release()) != 0) {
        ::unlink(temp->c_str());
        return Result<void>(Error::from_errno(errno));
    }
    return rename_onto(*temp, target);
}

// The working directory when the program started. A relative cache base is
// anchored here for every use, so that a later change of directory (or a
// caller joining it onto something else) cannot split the cache in two.
const std::string& start_directory() {
    static const std::string directory = [] {
        std::error_code error;
        fs::path cwd = fs::current_path(error);
        return error ? std::string() : cwd.native();
    }();
    return directory;
}

// Captured while the program loads, before anything can change directory.
[[maybe_unused]] const std::string& start_directory_at_load = start_directory();

fs::path anchored(std::string_view base) {
    if (paths::is_absolute(base) || start_directory().empty()) return fs::path(std::string(base));
    return fs::path(paths::normalize(paths::join(start_directory(), base)));
}

}  // namespace

fs::path cache_base_dir() {
    if (const char* value = std::getenv("CORV_CACHE_DIR")) {
        const std::string_view text(value);
        if (text::is_valid_utf8(text)) {
            const std::string_view trimmed = text::trim(text);
            if (!trimmed.empty()) return anchored(trimmed);
        }
    }
    if (auto cache = platform::user_cache_dir()) return anchored(paths::join(*cache, "corvane"));
    return anchored(".corvane");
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

namespace {

Result<platform::UniqueFd> open_within_root(const fs::path& root, const fs::path& path) {
    return analyzer::RootConfinement(root).open(path);
}

}  // namespace

Result<std::string> read_file_within_root(const fs::path& root, const fs::path& path) {
    Result<platform::UniqueFd> fd = open_within_root(root, path);
    if (!fd) return fd.take_error();
    return platform::read_regular_file(fd->get());
}

fs::path canonical_or_given(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical;
}

bool exists_followed(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

Result<std::string> read_file_head_within_root(const fs::path& root, const fs::path& path, std::size_t limit) {
    Result<platform::UniqueFd> opened = open_within_root(root, path);
    if (!opened) return opened.take_error();
    const platform::UniqueFd& fd = *opened;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return Error::from_errno(errno);
    if (!S_ISREG(info.st_mode)) return Error::custom(ErrorKind::InvalidInput, "not a regular file");
    std::string head(limit, '\0');
    ssize_t got = -1;
    do {
        got = ::read(fd.get(), head.data(), limit);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return Error::from_errno(errno);
    head.resize(static_cast<std::size_t>(got));
    return head;
}

bool lexically_within(const fs::path& base, const fs::path& path) {
    if (!path.is_absolute() || !base.is_absolute()) return false;
    return paths::starts_with(path.lexically_normal().native(), base.lexically_normal().native());
}

Result<std::string> read_file_below(const fs::path& base, const fs::path& path) {
    if (!lexically_within(base, path)) {
        return Error::custom(ErrorKind::PermissionDenied, "path escapes allowed root: " + paths::from_native(path) +
                                                              " (root: " + paths::from_native(base) + ")");
    }
    return read_file_within_root(base, path.lexically_normal());
}

Result<platform::UniqueFd> open_file_within_root(const fs::path& root, const fs::path& path) {
    return open_within_root(root, path);
}

Result<void> write_file_atomic(const fs::path& path, std::string_view data, FileMode mode, Flush flush) {
    return write_file_atomic_pieces(path, [data](const PieceSink& sink) { return sink(data); }, mode, flush);
}

Result<void> write_file_atomic_pieces(const fs::path& path, const PieceProducer& produce, FileMode mode, Flush flush) {
    return write_file_atomic_pieces(path, produce, [] { return success(); }, mode, flush);
}

Result<void> write_file_atomic_pieces(const fs::path& path, const PieceProducer& produce, const NamingGate& may_name,
                                      FileMode mode, Flush flush) {
    const std::string& target = path.native();
    if (target.find('\0') != std::string::npos) {
        return Error::custom(ErrorKind::InvalidInput, "file name contained an unexpected NUL byte");
    }
    const auto parent = paths::parent(target);
    if (!parent) return Error::custom(ErrorKind::Other, "path has no parent for atomic write");

    const std::string dir(*parent);
    remove_stale_temp_files(dir);
    std::optional<Result<void>> done = write_through_unnamed_file(dir, target, produce, may_name, mode, flush);
    if (!done) done = write_through_named_file(dir, target, produce, may_name, mode, flush);
    if (!*done) return annotate_disk_full_error(path, done->take_error());
    return success();
}

Result<void> copy_file_within_root(const fs::path& root, const fs::path& source, const fs::path& target) {
    Result<platform::UniqueFd> opened = open_within_root(root, source);
    if (!opened) return opened.take_error();
    const int fd = opened->get();
    struct stat info {};
    if (::fstat(fd, &info) != 0) return Error::from_errno(errno);
    if (S_ISDIR(info.st_mode)) return Error::from_errno(EISDIR);
    if (!S_ISREG(info.st_mode)) return Error::custom(ErrorKind::InvalidInput, "not a regular file");

    // A target that already names this very file is the copy: a rename onto
    // it would do nothing and leave the temporary name behind.
    struct stat existing {};
    if (::lstat(target.c_str(), &existing) == 0 && existing.st_dev == info.st_dev && existing.st_ino == info.st_ino) {
        return success();
    }

    const std::optional<std::string_view> parent = paths::parent(target.native());
    if (parent && target.native().find('\0') == std::string::npos) {
        const std::string dir(*parent);
        const std::string proc_path = "/proc/self/fd/" + std::to_string(fd);
        // The name goes to the file that was opened confined, not to
        // whatever the source path names by now.
        Result<std::string> temp = claim_temp_name(dir, [&](const std::string& candidate) {
            return ::linkat(AT_FDCWD, proc_path.c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
        if (temp) {
            if (Result<void> renamed = rename_onto(*temp, target.native()); !renamed) {
                return annotate_disk_full_error(target, renamed.take_error());
            }
            return success();
        }
    }
    return write_file_atomic_pieces(target, [fd](const PieceSink& sink) { return copy_file_contents(fd, sink); });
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
