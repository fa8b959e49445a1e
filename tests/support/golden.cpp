/*
 * Compares a text with its stored file in the source tree, or overwrites that file in update mode;
 * reading and writing share one path function.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/file_text.h"

namespace corv::testing {

namespace {

std::string golden_path(const std::string& name) {
    return std::string(CORV_TEST_SOURCE_DIR) + "/tests/analysis-core/golden/" + name;
}

}  // namespace

std::string read_golden(const std::string& name) { return read_text(golden_path(name)); }

void expect_golden(const std::string& name, const std::string& actual) {
    // Only the variable's presence counts, so even "0" switches to rewriting, and nothing is
    // compared then.
    if (std::getenv("CORV_UPDATE_GOLDENS") != nullptr) {
        // The name may contain subfolders, which ofstream would not create.
        std::filesystem::create_directories(std::filesystem::path(golden_path(name)).parent_path());
        std::ofstream(golden_path(name), std::ios::binary) << actual;
        return;
    }
    EXPECT_EQ(read_golden(name), actual) << "golden " << name;
}

}  // namespace corv::testing
