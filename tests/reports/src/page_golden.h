// Golden texts of the report page's views, kept in
// tests/analysis-core/golden/report_page/; CORV_UPDATE_GOLDENS=1 rewrites
// them from the current output (review the diff before committing).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/support/golden.h"

namespace corv::reports::testing {

inline void expect_golden(const std::string& name, const std::string& actual) {
    const std::string relative = "report_page/" + name;
    if (std::getenv("CORV_UPDATE_GOLDENS") != nullptr) {
        std::ofstream(std::string(CORV_TEST_SOURCE_DIR) + "/tests/analysis-core/golden/" + relative, std::ios::binary)
            << actual;
        return;
    }
    EXPECT_EQ(corv::testing::read_golden(relative), actual) << "golden " << relative;
}

}  // namespace corv::reports::testing
