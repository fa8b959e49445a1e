// The structural checks' settings of one command: its root, whether test
// code counts, and the library switches of the global flags. The checks and
// their summary are the library's (findings/health/structural_summary.h).
#pragma once

#include <string_view>

#include "cli/command.h"
#include "findings/health/structural_summary.h"

namespace corv::cli {

using analyzer::findings::CycleCounts;
using analyzer::findings::StructuralFindings;

analyzer::findings::StructuralChecksConfig structural_checks_config(std::string_view root, bool include_tests,
                                                                    const GlobalFlags& flags);

}  // namespace corv::cli
