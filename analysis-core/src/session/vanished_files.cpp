#include "session/vanished_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"

namespace corv::session {

namespace fs = std::filesystem;

namespace {

// Files looked up by one task: a look-up alone is too small to be one.
constexpr std::size_t kFilesPerTask = 512;

}  // namespace

bool snapshot_files_vanished(const snapshot::Snapshot& snapshot, const fs::path& project_root) {
    std::vector<std::string> roots;
    for (const std::string& root : snapshot.metadata.roots) {
        if (fs::path(root).is_absolute()) roots.push_back(root);
    }
    if (roots.empty()) roots.push_back(project_root.native());
    const std::vector<snapshot::FileAnalysis>& files = snapshot.files;
    std::atomic<bool> vanished = false;
    concurrency::run_in_blocks(files.size(), kFilesPerTask, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && !vanished.load(std::memory_order_relaxed); ++i) {
            bool present = false;
            for (const std::string& root : roots) {
                const std::string path = paths::join(root, paths::strip_leading_dot_slash(files[i].path));
                if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0) {
                    present = true;
                    break;
                }
            }
            if (!present) vanished = true;
        }
    });
    return vanished;
}

}  // namespace corv::session
