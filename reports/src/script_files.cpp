#include "reports/src/script_files.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <string_view>

#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "reports/viewer_scripts.h"
#include "support/fs_utils.h"

namespace corv::reports {

namespace {

// Whether the entry at `path` is to be left as it is: a directory, or a
// regular file (not a link) that holds exactly `text`.
bool keeps(const std::filesystem::path& path, std::string_view text) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;
    if (S_ISDIR(status.st_mode)) return true;
    if (!S_ISREG(status.st_mode) || static_cast<std::size_t>(status.st_size) != text.size()) return false;
    platform::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return false;
    auto content = platform::read_regular_file(fd.get());
    return content && *content == text;
}

}  // namespace

Result<void> place_viewer_scripts(const std::filesystem::path& dir) {
    for (const ViewerScript& script : viewer_scripts()) {
        const std::filesystem::path path = dir / script.file_name;
        if (keeps(path, script.text)) continue;
        // Beside the page and as readable as it: 0666 less the umask.
        if (auto written = fs_utils::write_file_atomic(path, script.text, fs_utils::FileMode::before_umask(0666));
            !written) {
            return written;
        }
    }
    return success();
}

}  // namespace corv::reports
