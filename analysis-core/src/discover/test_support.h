// Tells test code and test setup apart from product code by path, for the
// rules that treat such files differently (skipped, or lower severity).
#pragma once

#include <string_view>

namespace corv::analyzer::findings {

// True when the path, lower-cased (full Unicode mapping), contains ".test.",
// ".spec.", "__tests__", "/test/", "/tests/" or "test-utils", or ends with
// "setup.ts" or "setup.tsx".
bool is_test_support_file(std::string_view path);

}  // namespace corv::analyzer::findings
