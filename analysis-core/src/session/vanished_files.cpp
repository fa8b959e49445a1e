#include "session/vanished_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "snapshot/new_snapshot.h"

namespace corv::session {

namespace fs = std::filesystem;

namespace {

// Folders looked up by one task: a look-up alone is too small to be one.
constexpr std::size_t kFoldersPerTask = 256;

bool exists(const std::string& path) { return ::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0; }

// Whether the folder changed after `generated_at` (the snapshot header's
// stamp; both texts have one fixed layout, so byte order is time order). A
// folder that cannot be looked up counts as changed.
bool changed_since(const std::string& folder, std::string_view generated_at) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) return true;
    const std::string stamp =
        snapshot::format_generated_at(info.st_mtim.tv_sec, static_cast<std::uint32_t>(info.st_mtim.tv_nsec));
    return stamp == "unknown" || stamp.size() != generated_at.size() || stamp >= generated_at;
}

}  // namespace

bool snapshot_files_vanished(const snapshot::Snapshot& snapshot, const fs::path& project_root) {
    std::vector<std::string> roots;
    for (const std::string& root : snapshot.metadata.roots) {
        if (fs::path(root).is_absolute()) roots.push_back(root);
    }
    if (roots.empty()) roots.push_back(project_root.native());
    // A file that goes takes its folder's time along: only the files of
    // folders changed since the snapshot are looked up, each folder once.
    std::unordered_map<std::string_view, std::vector<std::string_view>> by_folder;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        const std::string_view path = paths::strip_leading_dot_slash(file.path);
        by_folder[paths::parent(path).value_or("")].push_back(path);
    }
    std::vector<const std::pair<const std::string_view, std::vector<std::string_view>>*> folders;
    folders.reserve(by_folder.size());
    for (const auto& entry : by_folder) folders.push_back(&entry);
    const std::string_view generated_at = snapshot.metadata.generated_at;
    std::atomic<bool> vanished = false;
    concurrency::run_in_blocks(folders.size(), kFoldersPerTask, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && !vanished.load(std::memory_order_relaxed); ++i) {
            const auto& [folder, files] = *folders[i];
            for (const std::string& root : roots) {
                const std::string at = paths::join(root, folder);
                if (!changed_since(at, generated_at)) continue;
                for (std::string_view file : files) {
                    if (exists(paths::join(root, file))) continue;
                    // Present under another root of the snapshot counts too.
                    bool elsewhere = false;
                    for (const std::string& other : roots) elsewhere = elsewhere || exists(paths::join(other, file));
                    if (!elsewhere) vanished = true;
                }
            }
        }
    });
    return vanished;
}

}  // namespace corv::session
