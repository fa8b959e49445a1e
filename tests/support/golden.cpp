#include "tests/support/golden.h"

#include <fstream>
#include <sstream>

namespace corv::testing {

std::string read_golden(const std::string& name) {
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/tests/analysis-core/golden/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace corv::testing
