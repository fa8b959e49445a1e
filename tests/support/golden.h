// Golden files: the exact texts a renderer must produce, kept in
// tests/analysis-core/golden/ of the source tree.
#pragma once

#include <string>

namespace corv::testing {

// The whole file `name` of the golden folder; empty when it is missing.
std::string read_golden(const std::string& name);

// Expects `actual` to equal the golden file `name`; with CORV_UPDATE_GOLDENS=1
// in the environment it rewrites the file from `actual` instead (review the
// diff before committing).
void expect_golden(const std::string& name, const std::string& actual);

}  // namespace corv::testing
