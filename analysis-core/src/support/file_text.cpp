/*
 * Forwards reads unchanged to the platform layer, adding no root confinement here.
 */
#include "support/file_text.h"

#include "platform/fd_io.h"

namespace corv::analyzer {

Result<std::string> read_file_bytes(const std::filesystem::path& path) { return platform::read_file(path); }

}  // namespace corv::analyzer
