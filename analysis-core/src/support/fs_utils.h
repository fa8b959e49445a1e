// File-system building blocks of the cache: where it lives, private directory
// creation, root-confined reads and atomic writes (a reader never sees a
// half-written file). None of them takes a lock or prints anything.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "common/error/result.h"
#include "platform/mapped_file.h"
#include "platform/unique_fd.h"

namespace corv::fs_utils {

// CORV_CACHE_DIR when it is valid UTF-8 and not blank (trimmed); else the
// user cache directory ($XDG_CACHE_HOME, else $HOME/.cache) joined with
// "corvane"; else ".corvane". A relative value is taken against the working
// directory the program started in, so every use names the same place.
// Nothing is created.
std::filesystem::path cache_base_dir();

// Creates `dir` and its missing parents, each new one with mode 0700: the
// cache holds text taken from the user's source. Existing directories are
// left as they are.
Result<void> create_private_dirs(const std::filesystem::path& dir);

// The whole file at `path` (a full path, not one relative to `root`) once
// `resolve_path_within_root` has confined it to `root`; its refusals are
// returned unchanged. A symbolic link at the final component is not followed.
Result<std::string> read_file_within_root(const std::filesystem::path& root, const std::filesystem::path& path);

// `path` with its links and "."/".." steps resolved by the file system, or
// `path` as given when that fails (it does not exist, say).
std::filesystem::path canonical_or_given(const std::filesystem::path& path);

// Whether `path` names something, links followed: a dangling link does not.
bool exists_followed(const std::filesystem::path& path);

// At most `limit` bytes from the start of the regular file at `path`, taken
// by one read (a short read is accepted), under the same confinement as
// `read_file_within_root`; anything but a regular file is refused unread.
Result<std::string> read_file_head_within_root(const std::filesystem::path& root, const std::filesystem::path& path,
                                               std::size_t limit);

// Whether `path`, its "." and ".." steps settled by their text alone, is
// `base` or lies below it (component-wise; both absolute). Touches no file:
// it lets a resolver refuse a candidate before probing it, and the canonical
// check after the probe catches links.
bool lexically_within(const std::filesystem::path& base, const std::filesystem::path& path);

// The whole file at `path` when it lies within `base` both by its text
// (`lexically_within`, checked before anything is touched) and once
// canonicalised (`read_file_within_root`); refusals are PermissionDenied or
// those of `read_file_within_root`.
Result<std::string> read_file_below(const std::filesystem::path& base, const std::filesystem::path& path);

// The file opened for reading under the same confinement as
// `read_file_within_root`, so that its caller can ask the very file opened
// (say, for a snapshot document to map) and not a name that may change.
Result<platform::UniqueFd> open_file_within_root(const std::filesystem::path& root,
                                                 const std::filesystem::path& path);

// The mode of a file the atomic writes below create: exactly `bits` (set
// before the rename, so the file never shows another), or, for files meant
// for others to read, `bits` less the process's umask, which the kernel
// applies as the temporary file is created (no umask() call: it is
// process-wide).
struct FileMode {
    mode_t bits = 0600;
    bool less_umask = false;
    FileMode(mode_t exact) : bits(exact) {}  // implicit: a plain mode is the exact form
    static FileMode before_umask(mode_t bits) {
        FileMode mode(bits);
        mode.less_umask = true;
        return mode;
    }
    // Files written for people in their own tree (reports, plans, dist
    // reports, suppressions): as any plainly created file, 0666 less the
    // umask. Cache files keep the exact 0600.
    static FileMode for_people() { return before_umask(0666); }
};

// Replaces the contents of `path` with `data`, mode 0600 unless `mode` says
// otherwise: the data is written
// to an unnamed file in the same directory (O_TMPFILE), flushed, given a
// "corvane_tmp" name and renamed onto `path`; where the file system has no
// unnamed files, a "corvane_tmp" file is created, written, flushed and
// renamed. First, "corvane_tmp" files of this user that are over an hour old
// (left by killed writes) are removed from the directory. A symbolic link at
// `path` is replaced, never followed. On failure the target is untouched and
// no temporary file is left; errors pass through `annotate_disk_full_error`.
// A replaced file that no other name keeps is freed on a background thread
// (`ReplacedFile`), so the call does not wait for its storage to be freed.
// `Flush::in_cache` skips the flush: the replacement stays atomic for
// readers, but a crash of the machine may leave the file empty; for files
// that every run writes anew, where waiting for the disk is most of the cost.
enum class Flush { durable, in_cache };
Result<void> write_file_atomic(const std::filesystem::path& path, std::string_view data, FileMode mode = 0600,
                               Flush flush = Flush::durable);

// Receives a document piece by piece; a failed piece ends the write.
using PieceSink = std::function<Result<void>(std::string_view)>;
// Produces a document by handing its pieces, in order, to the sink; its own
// failure ends the write too.
using PieceProducer = std::function<Result<void>(const PieceSink&)>;

// `write_file_atomic` for a document produced in pieces: the pieces go to the
// file as they come (write-back starts while later pieces are still being
// made), so a large document is never held whole. When the producer or a
// write fails, the target is untouched and no temporary file is left.
Result<void> write_file_atomic_pieces(const std::filesystem::path& path, const PieceProducer& produce,
                                      FileMode mode = 0600, Flush flush = Flush::durable);

// Says, once the data is flushed, whether the file may take its name now;
// it may wait for that. Its error ends the write as a failed piece would.
using NamingGate = std::function<Result<void>()>;

// The same for a document that may be made before its turn to appear: it is
// written and flushed under no name, and named only once `may_name` allows.
Result<void> write_file_atomic_pieces(const std::filesystem::path& path, const PieceProducer& produce,
                                      const NamingGate& may_name, FileMode mode = 0600,
                                      Flush flush = Flush::durable);

// Puts a copy of `source`, read confined to `root` as `read_file_within_root`
// reads (anything but a regular file is refused), at `target` as
// `write_file_atomic` writes. Where the file system allows it the copy is a
// second name for the same file, which costs no time or space: files
// written here are only ever replaced whole, never changed in place, so a
// shared file reads as a copy. Otherwise the bytes are copied.
Result<void> copy_file_within_root(const std::filesystem::path& root, const std::filesystem::path& source,
                                   const std::filesystem::path& target);

// A full-disk error (ENOSPC, or a text saying "No space left on device")
// becomes one of the same kind that names the cache and how to shrink or move
// it; any other error is returned unchanged.
Error annotate_disk_full_error(const std::filesystem::path& path, Error error);

}  // namespace corv::fs_utils
