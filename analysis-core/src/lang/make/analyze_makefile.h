// The Makefile analyser: the files a Makefile includes become its imports,
// its upper-case variables and rule targets its exports. Line by line with
// three patterns; no parser, never fails. It does not resolve the includes
// (the scan's include resolver does) and fills no other member.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::make {

// `record_path` is the file's path as the scan gives it.
snapshot::FileAnalysis analyze_makefile(std::string_view text, std::string record_path);

}  // namespace corv::lang::make
