// The CSS analyser: the style sheets a sheet pulls in with `@import` become
// its imports, in text order and without merging repeats. Comments are not
// removed and imports carry no line. No exports; never fails; no resolution.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::lang::css {

// `record_path` is the file's path as the scan gives it.
snapshot::FileAnalysis analyze_css_file(std::string_view text, std::string record_path);

}  // namespace corv::lang::css
