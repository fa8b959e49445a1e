// The CSS row's analyser: hands the file's text and record path to
// analyze_css_file, which needs nothing of the root. The imports it records
// are resolved by the row's resolver (the JS family's open-import
// resolution), not here.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::css {

snapshot::FileAnalysis analyse_css_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::css
