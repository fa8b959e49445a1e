// The shell row's analyser: hands the file's text and record path to
// analyze_shell_script, which needs nothing of the root. The sourced files it
// records are resolved by the row's resolver (lang/make/resolve_include.h),
// for a fresh and a reused record alike, not here.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::shell {

snapshot::FileAnalysis analyse_shell_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::shell
