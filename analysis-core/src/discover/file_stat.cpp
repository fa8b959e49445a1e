#include "discover/file_stat.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace corv::analyzer {

namespace {

FileStat stamp_of(const struct stat& info) {
    return FileStat{static_cast<std::uint64_t>(info.st_size),
                    info.st_mtim.tv_sec > 0 ? static_cast<std::uint64_t>(info.st_mtim.tv_sec) : 0, true};
}

}  // namespace

FileStat stat_file(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return stamp_of(info);
}

FileStat stat_file_at(int dir_fd, const char* name) {
    struct stat info {};
    if (::fstatat(dir_fd, name, &info, 0) != 0) return {};
    return stamp_of(info);
}

}  // namespace corv::analyzer
