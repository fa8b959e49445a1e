// The Zig row's analyser: hands the file's text and record path to
// analyze_zig_file, which needs nothing of the root. The imports it records
// are resolved by the row's resolver (lang/make/resolve_include.h), for a
// fresh and a reused record alike, not here.
#pragma once

#include "lang/registry.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::zig {

snapshot::FileAnalysis analyse_zig_entry(analyzer::AnalyserInput input);

}  // namespace corv::lang::zig
