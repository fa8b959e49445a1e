// Analysis of one Go source file into its FileAnalysis record, by three line
// and word passes without a parser: imports, exported declarations, and the
// identifiers the file mentions. It reads no other file and resolves nothing;
// language, flags and line count are stamped by the caller.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::go {

// Never fails. `record_path` becomes the record's path.
snapshot::FileAnalysis analyze_go_file(std::string_view text, std::string record_path);

}  // namespace corv::lang::go
