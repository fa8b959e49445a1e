// The Go row's analyser: hands a file to analyze_go_file. The row resolves
// nothing; the record's imports stay as the analyser left them.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::go {

snapshot::FileAnalysis analyse_go_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::go
