#include "session/vanished_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/paths/paths.h"
#include "snapshot/new_snapshot.h"

namespace corv::session {

namespace fs = std::filesystem;

namespace {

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
    const std::string_view generated_at = snapshot.metadata.generated_at;
    const std::vector<snapshot::FileAnalysis>& files = snapshot.files;
    // A file that goes takes its folder's time along: only the files of
    // folders changed since the snapshot are looked up. The records stand in
    // walk order, so a folder's files mostly come in one run, and each run's
    // folder is looked at once per root.
    for (std::size_t begin = 0; begin < files.size();) {
        const std::string_view folder = paths::parent(paths::strip_leading_dot_slash(files[begin].path)).value_or("");
        std::size_t end = begin + 1;
        while (end < files.size() &&
               paths::parent(paths::strip_leading_dot_slash(files[end].path)).value_or("") == folder) {
            ++end;
        }
        for (const std::string& root : roots) {
            if (!changed_since(paths::join(root, folder), generated_at)) continue;
            for (std::size_t i = begin; i < end; ++i) {
                const std::string_view path = paths::strip_leading_dot_slash(files[i].path);
                bool present = false;
                for (const std::string& any_root : roots) present = present || exists(paths::join(any_root, path));
                if (!present) return true;
            }
        }
        begin = end;
    }
    return false;
}

}  // namespace corv::session
