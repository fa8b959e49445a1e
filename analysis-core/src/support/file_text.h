// Reading a whole file into memory, for the configuration and manifest files
// the analyzer looks at. Errors carry the system's error kind and text.
#pragma once

#include <filesystem>
#include <string>

#include "common/error/result.h"

namespace corv::analyzer {

Result<std::string> read_file_bytes(const std::filesystem::path& path);

}  // namespace corv::analyzer
