// Whether a path belongs to tests, fixtures or mocks, by its directories and
// its file name: the filter with which commands leave test files out before
// building crowds. It is not the scan's own test-file rule.
#pragma once

#include <string_view>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

bool is_crowd_test_path(std::string_view path);

// The records a command works on: all of them with `include_tests`, else
// those whose path is no test path; in order, moved out of `files`.
std::vector<snapshot::FileAnalysis> take_working_files(std::vector<snapshot::FileAnalysis>& files, bool include_tests);

}  // namespace corv::analyzer::findings
