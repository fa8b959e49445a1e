// Console listing of the Python race indicators of the scanned files: text
// grouped into warnings and infos with a total line, or one pretty JSON
// array. Files in list order, indicators in stored order; nothing sorted.
#pragma once

#include <string>
#include <vector>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

std::string render_py_race_indicators(const std::vector<snapshot::FileAnalysis>& files, bool json);
void print_py_race_indicators(const std::vector<snapshot::FileAnalysis>& files, bool json);

}  // namespace corv::analyzer::findings
