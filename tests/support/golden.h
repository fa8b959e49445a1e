// Golden files: the exact texts a renderer must produce, kept in
// tests/analysis-core/golden/ of the source tree.
#pragma once

#include <string>

namespace corv::testing {

// The whole file `name` of the golden folder; empty when it is missing.
std::string read_golden(const std::string& name);

}  // namespace corv::testing
