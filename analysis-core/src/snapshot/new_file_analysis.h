// The empty per-file record every language analyser starts from.
#pragma once

#include <string>

#include "snapshot/file_analysis.h"

namespace corv::analyzer {

// An empty record for `path` (relative to the root): kind "code", empty
// language, every list and map empty, every flag false, every number 0,
// every optional member absent.
snapshot::FileAnalysis new_file_analysis(std::string path);

}  // namespace corv::analyzer
