// File-system events of whole directory trees through inotify: one watch per
// directory, added by walking the tree. A directory created or moved in later
// is watched too and the files already inside it are reported as changed; a
// directory removed or moved out is reported as its own path, a move as both
// paths. Event queue overflow is reported as an error with `lost_events`
// set, after the trees were walked again for directories that were missed.
// This layer neither debounces nor filters files: see debounced_watch.h.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/error/result.h"
#include "platform/unique_fd.h"

namespace corv::platform {

// What one read of the event queue gave.
struct FsEvents {
    std::vector<std::filesystem::path> paths;  // changed, created, deleted or moved; may repeat
    std::vector<Error> errors;
    bool lost_events = false;  // the kernel's queue overflowed
};

class FsWatch {
public:
    // `enters(dir)` says whether a directory below a watched root is watched
    // (and walked); the roots themselves always are.
    using DirectoryFilter = std::function<bool(const std::filesystem::path& dir)>;

    static Result<FsWatch> create(DirectoryFilter enters);

    // Watches `root` and every directory below it that the filter admits.
    // Fails when `root` itself cannot be watched (ENOSPC: the user's watch
    // limit is reached); a subdirectory that cannot be watched is skipped.
    Result<void> add_tree(const std::filesystem::path& root);

    // Waits up to `timeout_ms` (-1: for ever) for events and returns what
    // arrived; nothing when the wait ended without any.
    FsEvents read(int timeout_ms);

    std::size_t watch_count() const { return directories_.size(); }
    // How many directories below the roots could not be watched since the
    // last call (they are skipped, with their trees); resets the count.
    std::size_t take_unwatched_count() { return std::exchange(unwatched_, 0); }

private:
    FsWatch(UniqueFd fd, DirectoryFilter enters) : fd_(std::move(fd)), enters_(std::move(enters)) {}
    // 0, or the errno of the failure.
    int watch_directory(const std::filesystem::path& dir);
    // Watches the directories of a tree that came into view and reports its files.
    void adopt_tree(const std::filesystem::path& dir, FsEvents& events);
    void forget_tree(const std::filesystem::path& dir);

    UniqueFd fd_;
    DirectoryFilter enters_;
    std::vector<std::filesystem::path> roots_;
    std::unordered_map<int, std::filesystem::path> directories_;  // by watch descriptor
    std::size_t unwatched_ = 0;
};

}  // namespace corv::platform
