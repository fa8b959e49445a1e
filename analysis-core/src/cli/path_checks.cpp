/*
 * Answers each question about a path with a fresh `stat` call; nothing is cached, so two answers
 * can differ when the disk changes between them.
 */
#include "cli/path_checks.h"

#include <sys/stat.h>

namespace corv::cli {

namespace {

bool stat_path(const std::string& path, struct stat& info) { return ::stat(path.c_str(), &info) == 0; }

}  // namespace

bool path_exists(const std::string& path) {
    struct stat info {};
    return stat_path(path, info);
}

bool is_directory(const std::string& path) {
    struct stat info {};
    return stat_path(path, info) && S_ISDIR(info.st_mode);
}

bool is_regular_file(const std::string& path) {
    struct stat info {};
    return stat_path(path, info) && S_ISREG(info.st_mode);
}

}  // namespace corv::cli
