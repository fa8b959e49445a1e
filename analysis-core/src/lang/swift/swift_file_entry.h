// The Swift row's analyser: hands a file to analyze_swift_file. The row resolves
// nothing; the record's imports stay as the analyser left them.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::swift {

snapshot::FileAnalysis analyse_swift_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::swift
