/*
 * Keeps a map from inotify watch descriptors to directory paths, since an event carries just a
 * descriptor and a name. add_tree() fills the map by walking a root, and read() uses it to turn
 * events into full paths, adopting or forgetting subtrees as directories come and go. After a
 * queue overflow, read() walks the remembered roots again.
 */
#include "platform/fs_watch.h"

#include <poll.h>
#include <sys/inotify.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace corv::platform {

namespace fs = std::filesystem;

namespace {

// IN_ONLYDIR and IN_DONT_FOLLOW make the kernel refuse a path that became a file or a link after
// it was checked.
constexpr std::uint32_t kWatchMask = IN_CLOSE_WRITE | IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                     IN_MOVED_TO | IN_ONLYDIR | IN_DONT_FOLLOW | IN_EXCL_UNLINK;

// The character after the prefix must be a slash: /a/b and /a/b/c are at or below /a/b, but /a/bc
// is not.
bool is_below_or_at(const fs::path& path, const fs::path& dir) {
    const std::string& text = path.native();
    const std::string& prefix = dir.native();
    return text.starts_with(prefix) && (text.size() == prefix.size() || text[prefix.size()] == '/');
}

// A real directory, not a link to one.
bool is_plain_directory(const fs::directory_entry& entry) {
    std::error_code error;
    return !entry.is_symlink(error) && entry.is_directory(error);
}

}  // namespace

Result<FsWatch> FsWatch::create(DirectoryFilter enters) {
    const int fd = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (fd < 0) return Error::from_errno(errno);
    return FsWatch(UniqueFd(fd), std::move(enters));
}

int FsWatch::watch_directory(const fs::path& dir) {
    // inotify returns the same descriptor for a directory it already watches, so walking a tree
    // twice replaces map entries instead of adding them.
    const int wd = ::inotify_add_watch(fd_.get(), dir.c_str(), kWatchMask);
    if (wd < 0) return errno;
    directories_[wd] = dir;  // a directory moved back in keeps its descriptor
    return 0;
}

Result<void> FsWatch::add_tree(const fs::path& root) {
    if (const int failure = watch_directory(root); failure != 0) return Error::from_errno(failure);
    if (std::find(roots_.begin(), roots_.end(), root) == roots_.end()) roots_.push_back(root);
    std::vector<fs::path> pending = {root};
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        std::error_code error;
        for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
            if (!is_plain_directory(*it) || !enters_(it->path())) continue;
            const int failure = watch_directory(it->path());
            // Past the watch limit the tree cannot be followed: that is the
            // root's failure, not a directory to skip.
            if (failure == ENOSPC) return Error::from_errno(failure);
            if (failure == 0) pending.push_back(it->path());
            else ++unwatched_;
        }
    }
    return success();
}

// Watching comes before listing, so a file created in between is reported by the listing, by an
// event or by both.
void FsWatch::adopt_tree(const fs::path& dir, FsEvents& events) {
    if (watch_directory(dir) != 0) {
        ++unwatched_;
        return;
    }
    std::error_code error;
    for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
        if (is_plain_directory(*it)) {
            if (enters_(it->path())) adopt_tree(it->path(), events);
        } else {
            events.paths.push_back(it->path());
        }
    }
}

// A directory moved away keeps its kernel watch and would go on reporting under its old path, so
// the watches go together with the entries. The IN_IGNORED that a removal queues then finds
// nothing to erase.
void FsWatch::forget_tree(const fs::path& dir) {
    for (auto it = directories_.begin(); it != directories_.end();) {
        if (is_below_or_at(it->second, dir)) {
            ::inotify_rm_watch(fd_.get(), it->first);
            it = directories_.erase(it);
        } else {
            ++it;
        }
    }
}

FsEvents FsWatch::read(int timeout_ms) {
    FsEvents events;
    pollfd ready{fd_.get(), POLLIN, 0};
    if (::poll(&ready, 1, timeout_ms) <= 0) return events;

    alignas(inotify_event) char buffer[64 * 1024];
    while (true) {
        // The descriptor is non-blocking: the loop drains the queue and ends with EAGAIN once it
        // is empty.
        const ssize_t length = ::read(fd_.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length <= 0) break;
        for (char* at = buffer; at < buffer + length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Records vary in length: `len` counts the padded name that follows the fixed header.
            at += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                events.lost_events = true;
                continue;
            }
            if (event->mask & IN_IGNORED) {
                directories_.erase(event->wd);
                continue;
            }
            const auto dir = directories_.find(event->wd);
            // An event about the watched directory itself has no name and is skipped.
            if (dir == directories_.end() || event->len == 0) continue;
            const fs::path path = dir->second / event->name;
            if (event->mask & IN_ISDIR) {
                if (event->mask & (IN_DELETE | IN_MOVED_FROM)) {
                    forget_tree(path);
                    events.paths.push_back(path);
                } else if (event->mask & (IN_CREATE | IN_MOVED_TO)) {
                    if (enters_(path)) adopt_tree(path, events);
                }
                continue;
            }
            events.paths.push_back(path);
        }
    }
    if (events.lost_events) {
        events.errors.push_back(Error::custom(ErrorKind::Other, "event queue overflowed; changes were lost"));
        // Each root is already in roots_, so this renews watches. The result is dropped so that a
        // vanished root does not stop the others.
        for (const fs::path& root : std::vector<fs::path>(roots_)) (void)add_tree(root);
    }
    return events;
}

}  // namespace corv::platform
