#include "support/folder_files.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// `folder` of the base open at `base_fd`, resolved by the kernel without
// leaving the base: then it lies under the root. Else (a link that leaves
// the base or an absolute one, an older kernel) -1. Only its files are
// opened, so it is opened as a path: a folder that may be searched but not
// listed opens too.
int open_folder_beneath(int base_fd, const std::string& folder) {
    if (base_fd < 0) return -1;
    open_how how{};
    how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
    how.resolve = RESOLVE_BENEATH;
    return static_cast<int>(::syscall(SYS_openat2, base_fd, folder.empty() ? "." : folder.c_str(), &how, sizeof how));
}

}  // namespace

bool FolderFiles::switch_to(const RootConfinement& confinement, std::string_view folder) {
    if (&confinement == confinement_ && folder == folder_) return false;
    confinement_ = &confinement;
    folder_ = folder;
    folder_fd_.reset();
    return true;
}

void FolderFiles::open_confined(const RootConfinement& confinement, const fs::path& folder) {
    const std::optional<fs::path> canonical = folders_.canonical(folder.native());
    if (!canonical) return;
    if (Result<platform::UniqueFd> fd = confinement.open_resolved_folder(folder, *canonical)) {
        folder_fd_ = std::move(fd).value();
    }
}

std::optional<Result<platform::UniqueFd>> FolderFiles::open_name(std::string_view name) const {
    if (!folder_fd_.valid()) return std::nullopt;
    Result<platform::UniqueFd> file = open_in_folder(folder_fd_.get(), name);
    if (!file && file.error().kind != ErrorKind::NotFound) return std::nullopt;
    return file;
}

std::optional<Result<platform::UniqueFd>> FolderFiles::open(const RootConfinement& confinement,
                                                            std::string_view folder, std::string_view name) {
    if (switch_to(confinement, folder)) open_confined(confinement, fs::path(folder_));
    return open_name(name);
}

std::optional<Result<platform::UniqueFd>> FolderFiles::open_beneath(const RootConfinement& confinement,
                                                                    const fs::path& base, int base_fd,
                                                                    std::string_view folder, std::string_view name) {
    if (switch_to(confinement, folder)) {
        folder_fd_.reset(open_folder_beneath(base_fd, folder_));
        if (!folder_fd_.valid()) open_confined(confinement, folder_.empty() ? base : base / folder_);
    }
    return open_name(name);
}

}  // namespace corv::analyzer
