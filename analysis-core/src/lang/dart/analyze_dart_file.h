// Analysis of one Dart source file into its FileAnalysis record by three
// line and word passes without a parser: directives (imports and star
// re-exports), the declarations that count as exports, and the identifiers
// the file mentions. It reads no other file and resolves nothing.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::dart {

// Never fails. `record_path` becomes the record's path.
snapshot::FileAnalysis analyze_dart_file(std::string_view text, std::string record_path);

}  // namespace corv::lang::dart
