// Golden texts of the report page's views, kept in
// tests/analysis-core/golden/report_page/; CORV_UPDATE_GOLDENS=1 rewrites
// them from the current output (review the diff before committing).
#pragma once

#include <string>

#include "tests/support/golden.h"

namespace corv::reports::testing {

inline void expect_golden(const std::string& name, const std::string& actual) {
    corv::testing::expect_golden("report_page/" + name, actual);
}

}  // namespace corv::reports::testing
