// What a path names on disk, following symbolic links; a path whose metadata
// cannot be read names nothing.
#pragma once

#include <string>

namespace corv::cli {

bool path_exists(const std::string& path);
bool is_directory(const std::string& path);
bool is_regular_file(const std::string& path);

}  // namespace corv::cli
