// A user's list of glob patterns (--focus, --exclude-report, tsconfig
// "include"/"exclude") as one compiled set. Blank patterns are skipped;
// the others are compiled as written, "*" crossing "/". An invalid pattern is
// warned about on stderr and left out, so a list of only invalid patterns
// acts like no list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/glob/glob_set.h"

namespace corv::analyzer {

// Nothing when no pattern compiled (an empty list included).
std::optional<glob::GlobSet> compile_glob_list(const std::vector<std::string>& patterns);

}  // namespace corv::analyzer
