/*
 * Collects whole contents into a string, from a path through a binary stream or from a descriptor
 * in blocks of up to 4096 bytes; the descriptor is left open.
 */
#include "tests/support/file_text.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace corv::testing {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string read_descriptor(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(got));
    return text;
}

}  // namespace corv::testing
