// The Go row's analyser: hands a file to analyze_go_file; its imports are
// resolved by resolve_go.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::go {

snapshot::FileAnalysis analyse_go_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::go
