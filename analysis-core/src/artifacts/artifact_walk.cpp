/*
 * Searches directory trees for `.corvane` directories, measures and lists what they hold, and
 * deletes whole trees, examining each entry without following links. Sizing passes one
 * FileSizeTally by reference down its recursion, so two names of one file in different
 * subdirectories meet in the same set. The searching and sizing walks leave out directories they
 * cannot open and report nothing, whereas removal returns an error and may leave a partly emptied
 * tree behind. Removal works relative to open directory descriptors, so renaming a parent midway
 * does not redirect it to another tree.
 */
#include "artifacts/artifact_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>

#include "common/text/utf8.h"
#include "platform/unique_fd.h"

namespace corv::artifact_walk {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 7> kSkippedNames = {".git",   "dist",     ".venv",       "build",
                                                           "target", ".corvane", "node_modules"};

// A link to a directory gives false, because symlink_status examines the link itself and not its
// target.
bool is_real_directory(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() == fs::file_type::directory && !error;
}

// The comparison is arranged so that it cannot overflow itself: with b = 10 and a five below the
// maximum, a exceeds maximum - 10 and the result is the maximum instead of wrapping to 4.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

// Empties the directory open as `dir_fd`, never following a link.
Result<void> remove_contents(int dir_fd) {
    // fdopendir takes over its descriptor; keep `dir_fd` for the unlinks.
    const int listing_fd = ::dup(dir_fd);
    if (listing_fd < 0) return Error::from_errno(errno);
    DIR* listing = ::fdopendir(listing_fd);
    if (listing == nullptr) {
        // Saved first because close may overwrite errno.
        const int code = errno;
        ::close(listing_fd);
        return Error::from_errno(code);
    }
    Result<void> outcome;
    // readdir returns null both at the end and on failure, and only errno tells the two apart, so
    // it must be zero before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            outcome = Error::from_errno(errno);
            break;
        }
        if (S_ISDIR(info.st_mode)) {
            // O_NOFOLLOW repeats the link check at the moment of opening: an entry replaced by a
            // link since fstatat fails here instead of being entered.
            platform::UniqueFd child(::openat(dir_fd, entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!child.valid()) {
                outcome = Error::from_errno(errno);
                break;
            }
            // The child is emptied before it is unlinked, since AT_REMOVEDIR succeeds only on an
            // empty directory.
            if (outcome = remove_contents(child.get()); !outcome) break;
            if (::unlinkat(dir_fd, entry->d_name, AT_REMOVEDIR) != 0) {
                outcome = Error::from_errno(errno);
                break;
            }
        } else if (::unlinkat(dir_fd, entry->d_name, 0) != 0) {
            outcome = Error::from_errno(errno);
            break;
        }
        errno = 0;
    }
    // After a break, outcome already holds the error that stopped the loop, and a leftover errno
    // must not replace it.
    if (outcome && errno != 0) outcome = Error::from_errno(errno);
    ::closedir(listing);
    return outcome;
}

}  // namespace

void collect_artifact_dirs(const fs::path& dir, std::vector<fs::path>& found) {
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        std::error_code type_error;
        if (entry.symlink_status(type_error).type() != fs::file_type::directory || type_error) continue;
        const std::string name = entry.path().filename().string();
        if (!text::is_valid_utf8(name)) continue;
        if (std::find(kSkippedNames.begin(), kSkippedNames.end(), name) != kSkippedNames.end()) continue;
        // Looked up by name because `.corvane` is among the skipped names and the loop would pass
        // over it. The recursion below therefore finds further ones beside an artifact directory
        // but not inside it.
        const fs::path nested = entry.path() / ".corvane";
        if (is_real_directory(nested)) found.push_back(nested);
        collect_artifact_dirs(entry.path(), found);
    }
}

void FileSizeTally::add(const fs::path& file) {
    struct stat status {};
    if (::lstat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    // Only files with several names are remembered, which keeps the set small. A failed insertion
    // means this device and inode were counted under another name.
    if (status.st_nlink > 1 && !linked_.emplace(status.st_dev, status.st_ino).second) return;
    total_ = saturating_add(total_, static_cast<std::uint64_t>(status.st_size));
}

namespace {

void tally_directory(const fs::path& dir, FileSizeTally& tally) {
    std::error_code error;
    fs::directory_iterator entries(dir, error);
    if (error) return;
    for (const fs::directory_entry& entry : entries) {
        std::error_code entry_error;
        const fs::file_type type = entry.symlink_status(entry_error).type();
        if (entry_error) continue;
        if (type == fs::file_type::directory) {
            tally_directory(entry.path(), tally);
        } else if (type == fs::file_type::regular) {
            tally.add(entry.path());
        }
    }
}

}  // namespace

std::uint64_t directory_size(const fs::path& dir) {
    FileSizeTally tally;
    tally_directory(dir, tally);
    return tally.total();
}

// Each directory is measured with a fresh tally, so a file hard-linked into two snapshot
// directories counts in the size of both.
std::vector<SnapshotDir> list_snapshot_dirs(const fs::path& artifact_dir) {
    std::vector<SnapshotDir> dirs;
    std::error_code error;
    fs::directory_iterator entries(artifact_dir, error);
    if (error) return dirs;
    for (const fs::directory_entry& entry : entries) {
        std::error_code entry_error;
        if (entry.symlink_status(entry_error).type() != fs::file_type::directory || entry_error) continue;
        const fs::path snapshot = entry.path() / "snapshot.json";
        if (fs::symlink_status(snapshot, entry_error).type() != fs::file_type::regular || entry_error) continue;
        SnapshotDir dir{entry.path(), {}, directory_size(entry.path())};
        const fs::file_time_type modified = fs::last_write_time(snapshot, entry_error);
        // The epoch goes through from_sys because the file clock's own zero need not be 1970. An
        // unreadable time thus sorts behind every snapshot modified after 1970.
        dir.modified =
            entry_error ? fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point{}) : modified;
        dirs.push_back(std::move(dir));
    }
    return dirs;
}

void sort_newest_first(std::vector<SnapshotDir>& dirs) {
    std::stable_sort(dirs.begin(), dirs.end(),
                     [](const SnapshotDir& a, const SnapshotDir& b) { return a.modified > b.modified; });
}

Result<void> remove_directory_tree(const fs::path& dir) {
    fs::path target = dir.lexically_normal();
    // A trailing slash leaves the filename empty: "a/b/" becomes "a/b". For "/" and the empty path
    // the name stays empty, and the check below refuses them.
    if (!target.has_filename()) target = target.parent_path();
    const fs::path name = target.filename();
    if (name.empty() || name == "." || name == "..") {
        return Error::custom(ErrorKind::InvalidInput, "refusing to remove '" + dir.string() + "'");
    }
    struct stat info {};
    if (::lstat(target.c_str(), &info) != 0) return Error::from_errno(errno);
    if (!S_ISDIR(info.st_mode)) {
        return Error::custom(ErrorKind::NotADirectory, "not a real directory (symbolic links are not followed)");
    }
    // A bare name such as "cache" has no parent path, so its parent is the working directory.
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    platform::UniqueFd parent_fd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent_fd.valid()) return Error::from_errno(errno);
    platform::UniqueFd dir_fd(::openat(parent_fd.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir_fd.valid()) {
        // ELOOP: the directory was swapped for a link after the check.
        return errno == ELOOP
                   ? Error::custom(ErrorKind::NotADirectory, "not a real directory (symbolic links are not followed)")
                   : Error::from_errno(errno);
    }
    if (Result<void> emptied = remove_contents(dir_fd.get()); !emptied) return emptied;
    // Uses the same parent descriptor and name as the open above, so the entry is removed from the
    // directory in which it was opened.
    if (::unlinkat(parent_fd.get(), name.c_str(), AT_REMOVEDIR) != 0) return Error::from_errno(errno);
    return success();
}

}  // namespace corv::artifact_walk
