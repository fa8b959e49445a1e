#include "tests/support/file_text.h"

#include <fstream>
#include <sstream>

namespace corv::testing {

std::string read_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace corv::testing
