// The Makefile row's analyser: hands the file's text and record path to
// analyze_makefile, which needs nothing of the root. The includes it records
// are resolved by the row's resolver (resolve_include.h), for a fresh and a
// reused record alike, not here.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::make {

snapshot::FileAnalysis analyse_make_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::make
