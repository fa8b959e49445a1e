// The Dart row's analyser: hands a file to analyze_dart_file; its imports
// are resolved by resolve_dart.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::dart {

snapshot::FileAnalysis analyse_dart_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::dart
