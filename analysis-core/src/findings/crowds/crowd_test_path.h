// Whether a path belongs to tests, fixtures or mocks, by its directories and
// its file name: the filter with which commands leave test files out before
// building crowds. It is not the scan's own test-file rule.
#pragma once

#include <string_view>

namespace corv::analyzer::findings {

bool is_crowd_test_path(std::string_view path);

}  // namespace corv::analyzer::findings
