// Analysis of one Swift source file into its FileAnalysis record by three
// line passes over patterns, without a parser: imported modules, every
// declaration (recorded as exports), and the words used but not declared
// (`symbol_usages`). Line comments are cut off first; block comments are not
// recognised. It reads no other file and resolves nothing.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::swift {

// Never fails. `record_path` becomes the record's path.
snapshot::FileAnalysis analyze_swift_file(std::string_view text, std::string record_path);

}  // namespace corv::lang::swift
