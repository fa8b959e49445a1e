// The file that a rename is about to replace. Once its last name is gone,
// the system frees its storage in whichever call drops the last reference,
// and that call waits on the disk: tens of milliseconds for a large file, a
// few even for a small one (the blocks are given back, and discarded where
// the file system asks for it). Holding the file across the rename lets the
// rename return at once and moves that wait to a background thread of this
// process, off the work that follows. No other process is involved: nothing
// outlives the run.
#pragma once

#include <string>
#include <utility>

#include "platform/unique_fd.h"

namespace corv::fs_utils {

class ReplacedFile {
public:
    // Holds the regular file at `path`, if there is one: a link there is not
    // followed, and anything else is not held.
    static ReplacedFile hold(const std::string& path);

    // Lets go of the file once the rename has taken its name: a file left
    // without a name is let go of on a background thread; one that keeps
    // another name is let go here and now.
    void release() &&;

private:
    explicit ReplacedFile(platform::UniqueFd fd) : fd_(std::move(fd)) {}

    platform::UniqueFd fd_;
};

}  // namespace corv::fs_utils
